#pragma once
// Conditions on the quest system's own state: the tracked quest, the level gap of the journal's quests to the player,
// and named pings from quest scripts (latched, final). Each wakes its node only when the test holds.
#include "Conditions/QuestConditionType.h"
#include "Content/DataTable.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"

class UJournal;
class UQuest;

class UQuestConditionTrackedQuestType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionTrackedQuestType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    // The journal's tracked quest is an instance of QuestToTrack; false while that is unset.
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;

    UQuest* QuestToTrack = nullptr;
};

class UQuestConditionTrackedQuestType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionTrackedQuestType_Controller, UQuestNodeController)
public:
    ~UQuestConditionTrackedQuestType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnQuestTracked(UQuest* Quest, const FGuid& ObjectiveGuid, bool bSilent);

private:
    TWeakObjectPtr<UJournal> BoundJournal;
};

class UQuestConditionQuestLevelDiffType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionQuestLevelDiffType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    // Some quest of the journal has a level gap to the player of at least the row's minimum (with
    // bAcceptHigherDifferences) or within the row's range; false without the row.
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;
    void OnQuestAdded(UQuest* Quest, bool bSilent);

    // A row of FQuestLevelDifferenceRow.
    FDataTableRowHandle LevelDifferenceEntryRow;
    bool bAcceptHigherDifferences = true;
};

class UQuestConditionQuestLevelDiffType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionQuestLevelDiffType_Controller, UQuestNodeController)
public:
    ~UQuestConditionQuestLevelDiffType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;

private:
    TWeakObjectPtr<UJournal> BoundJournal;
    TWeakObjectPtr<UQuestConditionQuestLevelDiffType> BoundCondition;
};

class UQuestConditionPingType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionPingType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    // The controller's latch.
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()

    FName PingName;
};

class UQuestConditionPingType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionPingType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionPingType_Controller() override;
    // Listens to the quest helper's pings under the owning node's key until Stop.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnPing(FName Ping);

private:
    void Unregister();
    bool bListening = false;
};

// Whether the gap passes a level-difference row: at least its minimum with bAcceptHigher, else within its range.
bool QuestLevelGapPasses(int32 Gap, int32 Minimum, int32 Maximum, bool bAcceptHigher);
