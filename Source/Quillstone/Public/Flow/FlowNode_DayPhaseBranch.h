#pragma once
// "True" while the game time is in the node's day phase, else "False" (always for None).
#include "Nodes/FlowNode.h"
#include "TimeSystem/TimeSystemTypes.h"

class UFlowNode_DayPhaseBranch : public UFlowNode
{
    QS_CLASS(UFlowNode_DayPhaseBranch, UFlowNode)
public:
    UFlowNode_DayPhaseBranch();
    void ExecuteInput(const FName& PinName) override;

    EDayPhase DayPhase = EDayPhase::None;
};
