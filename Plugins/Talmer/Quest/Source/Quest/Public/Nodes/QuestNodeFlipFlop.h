#pragma once
// "Enter" fires the outputs in turn; "Reset" starts over and keeps the node active.
#include "QuestNode.h"

class UQuestNodeFlipFlop : public UQuestNode
{
    QS_CLASS(UQuestNodeFlipFlop, UQuestNode)
public:
    UQuestNodeFlipFlop();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // The graph's end, reset or teardown starts the turn over; the node's own finish keeps it.
    void Deactivate(FQuestRunContext& Context, ENodeGraphState State) override;

    uint32 Counter = 0;
};
