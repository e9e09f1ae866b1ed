#pragma once
// Run by the quest system right after the start node of a top-level sketch (never in a sub-sketch): leaves
// through "Start".
#include "QuestNode.h"

class UQuestNodeAutoStart : public UQuestNode
{
    QS_CLASS(UQuestNodeAutoStart, UQuestNode)
public:
    UQuestNodeAutoStart();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
