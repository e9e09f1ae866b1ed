#pragma once
// "Enter" fires "Out" the first time only, until "Reset" (which finishes the node without firing) allows it again.
// The done flag lives in the quest helper as an OR count of 0 or 1; nothing fires in Restore mode.
#include "QuestNode.h"

class UQuestNodeDoOnce : public UQuestNode
{
    QS_CLASS(UQuestNodeDoOnce, UQuestNode)
public:
    UQuestNodeDoOnce();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
