#pragma once
// Leaves through every output in order ("0", "1", ...) and finishes.
#include "QuestNode.h"

class UQuestNodeSequence : public UQuestNode
{
    QS_CLASS(UQuestNodeSequence, UQuestNode)
public:
    UQuestNodeSequence();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
