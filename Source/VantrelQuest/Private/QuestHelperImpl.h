#pragma once
// The quest helper's records and relays, saved as its own section (FQuestHelperSaveRecord's layout). It registers
// with the save system after the quest system, so that a save from before keyed records reads the quest system's
// waiting nodes to give them their paths.
#include "QuestHelperInterface.h"
#include "QuestHelperSaveRecord.h"
#include "SaveGameInterface.h"

#include <vector>

class UDataTable;

class UQuestHelperImpl : public UQuestHelperInterface, public ISaveGameInterface
{
    QS_CLASS(UQuestHelperImpl, UQuestHelperInterface)
public:
    // Loads the persistency cache the quest settings name.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    void OnBeginPlay() override;
    void OnEndPlay() override;
    FAndNodeSaveData GetAndNodeSaveData(const FQuestNodeKey& Key) override;
    void SetAndNodeSaveData(const FAndNodeSaveData& Record) override;
    void RemoveAndNodeSaveData(const FQuestNodeKey& Key) override;
    FOrNodeSaveData GetOrNodeSaveData(const FQuestNodeKey& Key) override;
    void SetOrNodeSaveData(const FOrNodeSaveData& Record) override;
    std::optional<FCinematicDialogueNodeSaveData> GetCinematicDialogueNodeSaveData(const FQuestNodeKey& Key) const override;
    void SetCinematicDialogueNodeSaveData(const FCinematicDialogueNodeSaveData& Record) override;
    void RemoveCinematicDialogueNodeSaveData(const FQuestNodeKey& Key) override;
    FLogicalConditionSaveData GetLogicalConditionSaveData(const FQuestNodeRuntimeId& Key) override;
    void SetLogicalConditionSaveData(const FLogicalConditionSaveData& Record) override;
    void RemoveLogicalConditionSaveData(const FQuestNodeRuntimeId& Key) override;
    void AddClosedGateNodeId(const FQuestNodeKey& Key) override;
    void RemoveClosedGateNodeId(const FQuestNodeKey& Key) override;
    bool DoesClosedGateNodeIdExist(const FQuestNodeKey& Key) const override;
    void SetInspectionCancellable(const FQuestNodeKey& Key) override;
    bool IsInspectionCancellable(const FQuestNodeKey& Key) const override;
    void RegisterNpcEscape(AActor* Npc, FNpcEscapeListener Listener) override;
    void UnregisterNpcEscape(AActor* Npc) override;
    void OnNpcEscapeEnded(AActor* Npc) override;
    void RegisterBlueprintPingListener(const FQuestNodeRuntimeId& Key, FBlueprintPingListener Listener) override;
    void UnregisterBlueprintPingListener(const FQuestNodeRuntimeId& Key) override;
    void OnBlueprintPingFired(FName Ping) override;
    FString DescribeRecords() const override;

    // --- savable ---
    UObject* _getUObject() const override { return const_cast<UQuestHelperImpl*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingQuestHelper; }
    bool Save(SaveArchiveBase& Archive) override;
    // A section that fails to read leaves the records as they were.
    bool Load(SaveArchiveBase& Archive) override;

    const FQuestHelperSaveRecord& GetRecords() const { return Records; }
    UDataTable* GetPersistencyCache() const { return SoftObjectPtrPersistencyCache; }

private:
    FQuestHelperSaveRecord Records;
    std::vector<std::pair<TWeakObjectPtr<AActor>, FNpcEscapeListener>> NpcEscapeListeners;
    UDataTable* SoftObjectPtrPersistencyCache = nullptr;
    std::vector<std::pair<FQuestNodeRuntimeId, FBlueprintPingListener>> BlueprintPingListeners;
};
