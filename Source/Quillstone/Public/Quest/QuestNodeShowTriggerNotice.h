#pragma once
// The quest node that shows or hides the notice that going on will cost time: "Show" raises the fact
// "System.ManualTriggerNotice" to its progression type (never lowers it), "Hide" zeroes it; either way the quest
// middleman recomputes the notice it shows.
#include "QuestNode.h"
#include "QuestObjective.h"

class UQuestNodeShowTriggerNotice : public UQuestNode
{
    QS_CLASS(UQuestNodeShowTriggerNotice, UQuestNode)
public:
    UQuestNodeShowTriggerNotice();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    EQuestTimeProgressionType TimeProgressionType = EQuestTimeProgressionType::None;
};
