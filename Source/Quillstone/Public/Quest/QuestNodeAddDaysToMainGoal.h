#pragma once
// The quest node that pushes the main goal's deadline by whole days through the clock, and tells the player; fires
// "Out".
#include "QuestNode.h"

class UQuestNodeAddDaysToMainGoal : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeAddDaysToMainGoal, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    // Days added to the deadline (negative brings it closer).
    int32 AddDays = 0;
};
