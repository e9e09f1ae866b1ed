#pragma once
// The loot bags left where characters' loot lies (a game-instance service, saved). Declared with its stop at
// the end of a map; its records, range updates and start come with the world objects.
#include "SaveGameInterface.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"

class AActor;

class ULootBagSubsystem : public UGameInstanceSubsystem, public ISaveGameInterface
{
    QS_CLASS(ULootBagSubsystem, UGameInstanceSubsystem)
public:
    // Binds the save system's game-loaded event, registers as a savable, fills the bags and arms the range timer.
    virtual void OnBeginPlay() = 0;
    // Clears the range timer, destroys the spawned bags, and leaves the save system (its binding by handle,
    // its registration); the handle is reset in every case.
    void OnEndPlay();
    // A character that has just generated its loot: its place and items become a bag record that outlives its
    // body. The records come with the world objects; this base keeps none.
    virtual void RecordGeneratedLootForStorage(AActor* Character) {}

    UObject* _getUObject() const override { return const_cast<ULootBagSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingLootBags; }
    bool Save(SaveArchiveBase& Archive) override = 0;
    bool Load(SaveArchiveBase& Archive) override = 0;

    FTimerHandle RangeUpdateTimer;
    std::vector<TWeakObjectPtr<AActor>> SpawnedLootBags;
    FDelegateHandle GameLoadedHandle;
};
