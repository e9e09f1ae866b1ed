#pragma once
// Merges its numbered inputs: fires "Out" for each activation, or with bOneInvocation (fixed once created) only for
// the first one of each instantiation of its sketch, for the whole playthrough. The count lives in the quest helper.
#include "QuestNode.h"

class UQuestNodeOR : public UQuestNode
{
    QS_CLASS(UQuestNodeOR, UQuestNode)
public:
    UQuestNodeOR();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bOneInvocation = true;
};
