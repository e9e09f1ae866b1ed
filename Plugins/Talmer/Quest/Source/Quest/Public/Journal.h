#pragma once
// The quest runtime's record of the player's quests: which are open and which finished, every objective's state,
// counter and reveal time, and the quest and objective tracked in each of the two slots. The quest system creates
// it at begin play and checks its tracking once a tick; quest graphs change it through the objective nodes and the
// track-quest node, game code ends quests through FinishQuest. Game thread only.
//
// A quest is opened as an instance: a copy of its asset, owned by the journal and kept under the asset's key
// (MakeQuestKey). An instance is in exactly one of the two maps; keys ignore case.
#include "Quest.h"
#include "SaveGameInterface.h"
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Core/ScriptDelegate.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

// Quests under their journal keys, in the order they were added; keys compare without regard to case.
class FQuestMap
{
public:
    UQuest* Find(const FString& Key) const;
    // Replaces the quest of a key that is there already.
    void Add(const FString& Key, UQuest* Quest);
    void Remove(const FString& Key);
    bool Contains(const FString& Key) const { return Find(Key) != nullptr; }
    size_t Num() const { return Entries.size(); }
    const std::vector<std::pair<FString, UQuest*>>& GetEntries() const { return Entries; }
    void Empty() { Entries.clear(); }

private:
    std::vector<std::pair<FString, UQuest*>> Entries;
};

struct FJournalQuestRecord;
struct FJournalSaveRecord;

class UJournal : public UObject, public ISaveGameInterface
{
    QS_CLASS(UJournal, UObject)
public:
    // The asset's object name as names print, then its Id in 32 upper-case hexadecimal digits.
    static FString MakeQuestKey(const UQuest* Asset);

    // --- quests ---
    // A new instance of the asset, opened; null when the asset's key is opened already (or for no asset).
    UQuest* AddQuest(UQuest* Asset, bool bSilent);
    // The opened / finished instance of the asset, or null.
    UQuest* FindQuestInstanceUsingAsset(const UQuest* Asset) const;
    UQuest* FindFinishedQuestInstanceUsingAsset(const UQuest* Asset) const;
    // Opens the finished instance of the asset again (state EQS_Active), telling no one; null when it is not finished.
    UQuest* ReactivateQuest(const UQuest* Asset);
    // Ends an opened instance: its active objectives first when asked (failed with the quest, else succeeded), then
    // its state and ending, OnQuestUpdated, OnJournalChanged(false), OnQuestEnded, and it moves to the finished
    // quests. Nothing for a quest that is not open.
    void FinishQuest(UQuest* Quest, EQuestState State, bool bFinishActiveObjectives, uint8 ChosenEnding, bool bSilent);
    // OnQuestObjectiveUpdated with a copy of the objective, then OnJournalChanged(bSilent); nothing for a quest
    // that is not open.
    void NotifyObjectiveUpdated(UQuest* Quest, const FObjective& Objective, bool bSilent);
    void GetOpenedQuests(std::vector<UQuest*>& OutQuests) const;
    void GetOpenedQuestsOfNewType(ENewQuestType Type, std::vector<UQuest*>& OutQuests) const;
    // EQS_Active: the opened quests; EQS_Success or EQS_Failure: the finished ones in that state; else none.
    void GetQuests(EQuestState State, std::vector<UQuest*>& OutQuests) const;
    void ForEachOpenedQuest(const std::function<void(UQuest*)>& Callback) const;
    void ForEachFinishedQuest(const std::function<void(UQuest*)>& Callback) const;
    // The objective of the quest with this Id, or null.
    static FObjective* FindObjective(UQuest* Quest, const FGuid& ObjectiveId);

    // --- tracking ---
    int32 GetTrackableObjectiveCount(const UQuest* Quest) const;
    std::vector<FGuid> GetTrackableObjectiveGuids(const UQuest* Quest) const;
    UQuest* GetTrackedMainQuest() const { return TrackedQuests[size_t(ETrackedQuestType::Main)].Get(); }
    UQuest* GetTrackedQuest() const { return TrackedQuests[size_t(ETrackedQuestType::User)].Get(); }
    FGuid GetTrackedMainObjectiveGuid() const { return TrackedObjectiveGuids[size_t(ETrackedQuestType::Main)]; }
    FGuid GetTrackedObjectiveGuid() const { return TrackedObjectiveGuids[size_t(ETrackedQuestType::User)]; }
    // Whether the objective is the one whose time the quest settings track.
    bool IsObjectiveTimeTracked(const FGuid& ObjectiveId) const;
    // Active, with an active objective, and a main goal for the Main slot or anything else for the User slot.
    bool IsQuestTrackable(ETrackedQuestType Slot, const UQuest* Quest) const;
    // Tracks the quest's first active objective in the User slot; false when it is not trackable there.
    bool TrackQuest(UQuest* QuestToTrack);
    bool TrackQuestObjective(UQuest* QuestToTrack, const FGuid& ObjectiveToTrack) { return TrackQuestObjective(ETrackedQuestType::User, QuestToTrack, ObjectiveToTrack); }
    // Puts the quest (an asset stands for its opened instance) and the objective into the slot when the quest is
    // trackable there; false, telling no one, when the slot holds the same as before.
    bool TrackQuestObjective(ETrackedQuestType Slot, UQuest* QuestToTrack, const FGuid& ObjectiveToTrack);
    // Once a tick: skipped while TrackingValidationDelay counts down; otherwise a slot whose quest is gone, no longer
    // trackable or whose objective is not active takes a replacement.
    void ValidateTrackedQuests();

    // --- saves (the section: FJournalSaveRecord) ---
    UObject* _getUObject() const override { return const_cast<UJournal*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingJournal; }
    // False when a key does not fit the section (the save fails).
    bool Save(SaveArchiveBase& Archive) override;
    // "Quest": the User-tracked quest's Id in 32 hexadecimal digits, or empty.
    void AddSaveMetadata(FSaveMetadataMap& Metadata) override;
    // Replaces the quests and the tracking with the section's, telling no one. A quest whose asset no longer loads
    // as a quest is dropped; saved objectives match the asset's by id (before ids were saved, by position). A
    // damaged section fails the load and leaves the journal as it was.
    bool Load(SaveArchiveBase& Archive) override;
    // A tracked slot without objective takes its quest's last active one; both slots are announced (silently).
    bool PostLoadGame() override;
    // The section the journal would write now.
    FJournalSaveRecord MakeSaveRecord() const;
    // Replaces the journal's state with the record's (what Load does once the section was read).
    void ApplySaveRecord(const FJournalSaveRecord& Record);

    // Something in the journal changed (bSilent: show no notification).
    TMulticastDelegate<void(bool bSilent)> OnJournalChanged;
    TMulticastDelegate<void(UQuest* Quest, const FGuid& ObjectiveGuid)> OnTrackedObjectiveChanged;
    // Script events; listeners add themselves by object and function name.
    TScriptMulticastDelegate<void(UQuest* Quest, bool bSilent)> OnQuestAdded;
    TScriptMulticastDelegate<void(UQuest* Quest, bool bSilent)> OnQuestUpdated;
    TScriptMulticastDelegate<void(UQuest* Quest, const FObjective& Objective, bool bSilent)> OnQuestObjectiveUpdated;
    TScriptMulticastDelegate<void(UQuest* Quest, const FGuid& ObjectiveGuid, bool bSilent)> OnQuestTracked;
    TScriptMulticastDelegate<void(UQuest* Quest, bool bSilent)> OnQuestEnded;

    FQuestMap OpenedQuests;
    FQuestMap FinishedQuests;
    // By ETrackedQuestType.
    std::array<TWeakObjectPtr<UQuest>, 2> TrackedQuests;
    std::array<FGuid, 2> TrackedObjectiveGuids;
    // Tracking checks still to skip; a finish-objective node sets it to 2 so that a following add-objective node
    // claims the tracking first.
    int32 TrackingValidationDelay = 0;

private:
    // A new instance of the asset under the key, owned by the journal; nobody is told.
    UQuest* MakeInstance(UQuest* Asset, const FString& Key);
    // The instance a saved quest becomes, or null when its asset is gone or the map holds its key already.
    UQuest* RestoreQuest(const FJournalQuestRecord& Record, const FQuestMap& Into);
    // Keeps the slot's quest when it still has an active objective, else the opened quest trackable there with the
    // smallest NewType (the first met on ties); empties the slot when none qualifies.
    void AutoTrackQuest(ETrackedQuestType Slot);
    void BroadcastTracked(ETrackedQuestType Slot);
};

// The map's path requests for the tracked quest: Request runs with the User-tracked quest and each of its active
// objectives, in objective order; nothing while no quest is tracked or the tracked one has ended.
void ForEachPendingMappinPathRequest(const UJournal& Journal, const std::function<void(UQuest& Quest, const FObjective& Objective)>& Request);
