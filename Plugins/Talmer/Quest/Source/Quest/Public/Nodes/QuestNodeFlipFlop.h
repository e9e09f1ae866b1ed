#pragma once
// "Enter" fires the outputs in turn; "Reset" starts over and keeps the node active.
#include "QuestNode.h"

class UQuestNodeFlipFlop : public UQuestNode
{
    QS_CLASS(UQuestNodeFlipFlop, UQuestNode)
public:
    UQuestNodeFlipFlop();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // Teardown starts the turn over.
    void Deactivate(FQuestRunContext& Context, int32 Reason) override;

    uint32 Counter = 0;
};
