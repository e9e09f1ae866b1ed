#pragma once
// The glossary: the entries and readables the player has unlocked. Declared with what the game's framework binds and
// calls; the service itself waits until the user interface exists.
#include "Core/ScriptDelegate.h"
#include "Content/DataAsset.h"
#include "Framework/Subsystems.h"
#include "Tags/GameplayTagContainer.h"

// A document the player can read; reading it for the first time pays its experience.
class UReadableDataAsset : public UPrimaryDataAsset
{
    QS_CLASS(UReadableDataAsset, UPrimaryDataAsset)
public:
    int32 XpReward = 0;
};

class UGlossarySubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UGlossarySubsystem, UGameInstanceSubsystem)
public:
    // Unlocks the tag (nothing when it is unlocked already) and raises OnGlossaryEntryUnlocked for the glossary entry
    // at or above it; bSilent: the player is not told.
    virtual void UnlockEntry(const FGameplayTag& Tag, bool bSilent) = 0;
    // Records the readable as known (once) and, when it is added to the glossary on viewing, adds it there; then
    // tells the listeners. Nothing for none.
    virtual void RegisterReadable(const UReadableDataAsset* Readable) = 0;
    // Opens the reading screen on the readable; OnReadableClosed is raised when the player closes it.
    virtual void ShowReadable(UReadableDataAsset* Readable) = 0;
    // Started and stopped by the world settings.
    virtual void OnBeginPlay() {}
    virtual void OnEndPlay() {}

    // A readable was viewed for the first time.
    TScriptMulticastDelegate<void(const UReadableDataAsset* ReadableDataAsset)> OnReadableFirstViewed;
    // The reading screen of a readable was closed.
    TMulticastDelegate<void(const UReadableDataAsset* Readable)> OnReadableClosed;
    // An entry was unlocked; IsUpdated: a section below it, not the entry itself.
    TScriptMulticastDelegate<void(const FGameplayTag& EntryTag, bool IsUpdated, bool bSilent)> OnGlossaryEntryUnlocked;
};
