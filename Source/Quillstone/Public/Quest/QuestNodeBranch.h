#pragma once
// Fires "True" when its condition holds now (and the day phase is the one required), "False" otherwise, and
// without a condition. The condition is evaluated once, not watched.
#include "Quest/QuestDayPhaseCondition.h"
#include "QuestNode.h"

class UQuestConditionType;

class UQuestNodeBranch : public UQuestNode
{
    QS_CLASS(UQuestNodeBranch, UQuestNode)
public:
    UQuestNodeBranch();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void Deactivate(FQuestRunContext& Context, ENodeGraphState State) override;

    UQuestConditionType* Condition = nullptr;
    EDayPhaseCondition DayPhaseCondition = EDayPhaseCondition::BothDayAndNight;
};
