#pragma once
// Holds once the player has stood in the notice zone of a trigger whose entry costs game time: the quest middleman's
// trigger notice turning on with a time progression. A notice the player turned on by hand counts only with
// bAcceptManual. Final; the latch is the controller's.
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"
#include "QuestObjective.h"

class UQuestMiddlemanSystemInterface;

QS_ENUM(ETimeProgressionZoneConditionType, uint8, Entered = 0)

class UQuestConditionTimeProgressionZoneType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionTimeProgressionZoneType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()
    // Whether a notice state latches: a notice that is on, with a time progression, not turned on by hand unless
    // bAcceptManual.
    bool OnTriggerNoticeStateUpdated(bool bActive, EQuestTimeProgressionType Progression, bool bManual) const;

    ETimeProgressionZoneConditionType ConditionType = ETimeProgressionZoneConditionType::Entered;
    bool bAcceptManual = false;
};

class UQuestConditionTimeProgressionZoneType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionTimeProgressionZoneType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionTimeProgressionZoneType_Controller() override;
    // Listens to the middleman's trigger notice until Stop.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // A notice that the condition accepts latches and wakes the node.
    void HandleNoticeState(bool bActive, EQuestTimeProgressionType Progression, bool bManual);

private:
    void Unbind();

    TWeakObjectPtr<UQuestMiddlemanSystemInterface> Middleman;
    FDelegateHandle Handle;
};
