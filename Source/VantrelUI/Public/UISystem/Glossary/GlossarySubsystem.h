#pragma once
// The glossary: the entries and readables the player has unlocked. Declared with what the game's framework binds and
// calls; the service itself waits until the user interface exists.
#include "SaveGameInterface.h"
#include "Core/ScriptDelegate.h"
#include "Content/DataAsset.h"
#include "Content/DataTable.h"
#include "Core/Text.h"
#include "Framework/Subsystems.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

// A document the player can read; reading it for the first time pays its experience.
class UReadableDataAsset : public UPrimaryDataAsset
{
    QS_CLASS(UReadableDataAsset, UPrimaryDataAsset)
public:
    int32 XpReward = 0;
};

// A glossary entry, a row of the glossary tables; content addresses entries by the row's tag.
struct FGlossaryEntry : public FTableRowBase
{
    QS_DERIVED_STRUCT(FGlossaryEntry, FTableRowBase)
    // The category the entry is listed under.
    FGameplayTag CategoryTag;
    // The entry's identity, and the tag that unlocks it.
    FGameplayTag EntryTag;
    // False: open from the start.
    bool bRequiresUnlocking = true;
    FText EntryName;
};

// Saved with the game, and keeps a fact of 1 for every unlocked entry so that quests and dialogues can test it.
class UGlossarySubsystem : public UGameInstanceSubsystem, public ISaveGameInterface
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
    // Whether the tag is open from the start or unlocked (the exact tag, no parent matching).
    virtual bool IsEntryTagUnlocked(const FGameplayTag& Tag) const = 0;
    // The first entry, in category order, whose EntryTag is the tag; null for none (valid until the tables change).
    virtual const FGlossaryEntry* GetGlossaryEntry(const FGameplayTag& Tag) const = 0;
    // Started and stopped by the world settings.
    virtual void OnBeginPlay() {}
    virtual void OnEndPlay() {}

    // Sets the fact of the entry's tag (under the name a renamed tag goes by now) to 1; nothing for a tag that is
    // not registered, or without the quest system's facts.
    void WriteEntryFact(FName EntryTag);
    void WriteEntryFacts(const std::vector<FName>& EntryTags);

    UObject* _getUObject() const override { return const_cast<UGlossarySubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingGlossary; }
    bool Save(SaveArchiveBase& Archive) override;
    // Appends the saved lists to the glossary's and writes the facts of every unlocked entry; a damaged section
    // changes nothing.
    bool Load(SaveArchiveBase& Archive) override;

    std::vector<FName> UnlockedEntries;
    std::vector<FName> ViewedReadables;
    std::vector<FName> ViewedEntries;
    std::vector<FName> UnlockedReadables;

    // A readable was viewed for the first time.
    TScriptMulticastDelegate<void(const UReadableDataAsset* ReadableDataAsset)> OnReadableFirstViewed;
    // The reading screen of a readable was closed.
    TMulticastDelegate<void(const UReadableDataAsset* Readable)> OnReadableClosed;
    // An entry was unlocked; IsUpdated: a section below it, not the entry itself.
    TScriptMulticastDelegate<void(const FGameplayTag& EntryTag, bool IsUpdated, bool bSilent)> OnGlossaryEntryUnlocked;
};
