#pragma once
// The glossary: the encyclopaedia entries of the glossary tables and the readables, what the player has unlocked and
// viewed of them, and the reader's queue. Saved with the game (section "GlossarySubsystem"), and keeps a fact of 1 for
// every unlocked entry so that quests and dialogues can test it. It tells no player anything itself: listeners of
// OnGlossaryEntryUnlocked announce what is not silent.
//
// Reader:  idle --ShowReadable--> showing (textures loading, then OnShowReadable) --OnCloseReadable--> idle, or the
// next queued readable. A different readable asked for while one shows waits in the queue (duplicates kept); the one
// on screen asked for again is ignored. OnEndPlay returns to idle and drops the queue.
//
// Game thread only. Asynchronous completions hold the service weakly and do nothing once it is gone.
#include "Glossary/GlossaryTypes.h"
#include "SaveGameInterface.h"
#include "Content/PrimaryAssetId.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Subsystems.h"

#include <vector>

class UReadableDataAsset;

class UGlossarySubsystem : public UGameInstanceSubsystem, public ISaveGameInterface
{
    QS_CLASS(UGlossarySubsystem, UGameInstanceSubsystem)
public:
    // Builds the entry index from the settings' glossary tables, once for the game instance's life.
    void Initialize(FSubsystemCollectionBase& Collection) override;

    // --- entries ---
    // Unlocks the tag (an entry's or a section's; nothing when unlocked already) and, for the entry at or above it,
    // raises OnGlossaryEntryUnlocked (IsUpdated: a tag below the entry's) and sets the entry's fact. A tag of no
    // entry is kept and raises nothing. bSilent: the player is not told.
    void UnlockEntry(const FGameplayTag& Tag, bool bSilent);
    // Whether the tag is open from the start or unlocked (the exact tag, no parent matching).
    bool IsEntryTagUnlocked(const FGameplayTag& Tag) const;
    bool IsEntryUnlocked(const FGlossaryEntry& Entry) const { return IsEntryTagUnlocked(Entry.EntryTag); }
    // The first entry, in category order, whose EntryTag is the tag; null for none or an empty tag (valid for the
    // game instance's life: the index is never rebuilt).
    const FGlossaryEntry* GetGlossaryEntry(const FGameplayTag& Tag) const;
    // The category's entries sorted by name; empty for a category without entries.
    std::vector<FGlossaryEntry> GetEntriesForCategory(const FGameplayTag& CategoryTag) const;
    // The texts of the sections the player may see now (unlocked, and of the device the first local player uses),
    // joined by "\r\n".
    FText GetUnlockedContentText(const FGlossaryEntry& Entry) const;
    void RegisterEntryAsViewed(const FGameplayTag& Tag);
    // The entry and every section of it unlocked so far.
    void RegisterEntryAndUnlockedSectionsAsViewed(const FGlossaryEntry& Entry);
    bool HasEntryBeenViewed(const FGameplayTag& Tag) const;
    // False while the entry or one of its unlocked sections has not been viewed.
    bool HasEntryAndUnlockedSectionsBeenViewed(const FGlossaryEntry& Entry) const;
    // Sorts every category's entries and the readables page by name, as the culture collates.
    void SortEntries();

    // --- readables ---
    // Records the readable as unlocked (once), lists it on the readables page when it is added on viewing, and
    // raises OnUnlockedReadablesUpdated. Nothing for none.
    void RegisterReadableAsUnlocked(const UReadableDataAsset* ReadableAsset);
    // Unlocks it, records it as viewed and raises OnReadableFirstViewed the first time. Nothing for none.
    void RegisterReadableAsViewed(const UReadableDataAsset* ReadableAsset);
    // Records the id as viewed (once) and raises OnViewedReadablesUpdated (every time).
    void RegisterReadableIDAsViewed(FName ReadableID);
    bool HasReadableBeenUnlocked(FName ReadableID) const;
    bool HasReadableBeenViewed(FName ReadableID) const;
    // Shows the readable once its textures are loaded (OnShowReadable), or queues it behind the one on screen.
    void ShowReadable(UReadableDataAsset* ReadableAsset);
    // Loads the readable if needed, then ShowReadable; nothing when it does not load.
    void ShowReadable_SoftReference(const TSoftObjectPtr<UReadableDataAsset>& Readable);
    // The player closed the readable on screen: raises OnReadableClosed and shows the next queued one.
    void OnCloseReadable(const UReadableDataAsset* ReadableAsset);
    const UReadableDataAsset* GetShowedReadable() const { return ShowedReadable.Get(); }
    // The settings' look rows; an empty row for a look the settings lack.
    FReadableBackgroundTypeRow GetBackground(EReadableBackgroundType Background) const;
    FReadableDecalTypeRow GetDecal(EReadableDecalType Decal) const;
    FReadableSealTypeRow GetSeal(EReadableSealType Seal) const;

    // --- play ---
    // Each world's begin play (world settings): empties the progress, registers with the save system, and sets the
    // facts of the entries open from the start.
    void OnBeginPlay();
    // Each world's end of play: the reader returns to idle and the service leaves the save system.
    void OnEndPlay();

    // Sets the fact of the entry's tag (under the name a renamed tag goes by now) to 1; nothing for a tag that is
    // not registered, or without the quest system's facts.
    void WriteEntryFact(FName EntryTag);
    void WriteEntryFacts(const std::vector<FName>& EntryTags);

    // --- saving ---
    UObject* _getUObject() const override { return const_cast<UGlossarySubsystem*>(this); }
    // Saves of builds before the glossary was registered lack the section; they load with the glossary empty.
    ESaveVersion GetFirstSaveVersion() const override { return SectionNotRequired; }
    bool Save(SaveArchiveBase& Archive) override;
    // Appends the saved lists to the glossary's and writes the facts of every unlocked entry; a damaged section
    // changes nothing. Names that are no tag or readable of the loaded content are kept as they are.
    bool Load(SaveArchiveBase& Archive) override;
    // Lists the unlocked readables on the readables page again once their assets are loaded.
    bool PostLoadGame() override;
    void RestoreReadablesAfterLoad();

    // The progress, in the order it was made. Tags are kept as names: a save may name tags of content not loaded.
    const std::vector<FName>& GetUnlockedEntryTags() const { return UnlockedEntryTags; }
    const std::vector<FName>& GetDefaultUnlockedEntryTags() const { return DefaultUnlockedEntryTags; }
    const std::vector<FName>& GetViewedEntryTags() const { return ViewedEntryTags; }
    const std::vector<FName>& GetViewedReadableIDs() const { return ViewedReadableIDs; }
    const std::vector<FName>& GetUnlockedReadableIDs() const { return UnlockedReadableIDs; }
    // The readables page, sorted by name.
    const std::vector<std::pair<FName, FGlossaryReadableEntry>>& GetGlossaryReadables() const { return GlossaryReadables; }
    // Every category and its sorted entries, in the order the categories were first met.
    const std::vector<std::pair<FGameplayTag, FGlossaryCategoryContainer>>& GetCategorizedGlossaryEntries() const { return CategorizedGlossaryEntryMap; }
    size_t GetShowReadableQueueLength() const { return ShowReadableQueue.size(); }

    TScriptMulticastDelegate<void()> OnViewedReadablesUpdated;
    TScriptMulticastDelegate<void()> OnUnlockedReadablesUpdated;
    // A readable was viewed for the first time.
    TScriptMulticastDelegate<void(const UReadableDataAsset* ReadableDataAsset)> OnReadableFirstViewed;
    // An entry was unlocked; IsUpdated: a section below it, not the entry itself.
    TScriptMulticastDelegate<void(const FGameplayTag& EntryTag, bool IsUpdated, bool bSilent)> OnGlossaryEntryUnlocked;
    // A readable is ready on screen: its textures are loaded.
    TScriptMulticastDelegate<void(UReadableDataAsset* ReadableAsset)> OnShowReadable;
    // The reader of a readable was closed (an empty id for none).
    TMulticastDelegate<void(const FPrimaryAssetId& ReadableId)> OnReadableClosed;

private:
    void AddReadableToPage(const UReadableDataAsset& Readable);
    void SortReadables();
    void OnReadablesRestored(std::vector<FPrimaryAssetId> Ids);

    std::vector<FName> UnlockedEntryTags;
    std::vector<FName> DefaultUnlockedEntryTags;
    std::vector<FName> ViewedEntryTags;
    std::vector<FName> ViewedReadableIDs;
    std::vector<FName> UnlockedReadableIDs;
    std::vector<std::pair<FName, FGlossaryReadableEntry>> GlossaryReadables;
    std::vector<std::pair<FGameplayTag, FGlossaryCategoryContainer>> CategorizedGlossaryEntryMap;
    TWeakObjectPtr<UReadableDataAsset> ShowedReadable;
    std::vector<TWeakObjectPtr<UReadableDataAsset>> ShowReadableQueue;
    // Bumped by every reset, so a restore of an earlier load that completes late changes nothing.
    uint32 RestoreGeneration = 0;
};
