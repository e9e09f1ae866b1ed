#pragma once
// The world's traversal service, with its stop at the end of a map. No traversal work reads a per-world registry or
// needs a timer yet: its start arms nothing and it holds no container.
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"
#include "SaveGameInterface.h"
#include "Tags/GameplayTagContainer.h"

class UTraversalSubsystem : public UWorldSubsystem, public ISaveGameInterface
{
    QS_CLASS(UTraversalSubsystem, UWorldSubsystem)
public:
    // Arms the service's timer; there is no timer work yet.
    virtual void OnBeginPlay() {}
    // Clears that timer and resets its handle.
    void OnEndPlay();

    FTimerHandle TimerHandle;

    // --- as a save participant ---
    // Saving is locked while the first player's character is in a traversal power: anti-gravity on, a claw-ride
    // state other than Undefined and ClawRidePossible, shadowstep aiming or stepping, or one of SaveLockingTags on its
    // ability system. Otherwise the service's own bSaveLocked answers. The service keeps no record: it writes and
    // reads nothing.
    UObject* _getUObject() const override { return const_cast<UTraversalSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingNewTraversalSubsystem; }
    bool IsSaveLocked() const override;
    bool Save(SaveArchiveBase&) override { return true; }
    bool Load(SaveArchiveBase&) override { return true; }
    FGameplayTagContainer SaveLockingTags;
    bool bSaveLocked = false;
    // --- end save participant ---
};
