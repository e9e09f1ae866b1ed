#pragma once
// Each "In" fires one numbered output that has not fired in this cycle, in order from StartIndex or at random;
// when every output has fired the node ignores "In", or with bLoop finishes so the next "In" starts a new cycle.
// "Reset" finishes the node.
#include "Nodes/FlowNode.h"

#include <vector>

class UFlowNode_ExecutionMultiGate : public UFlowNode
{
    QS_CLASS(UFlowNode_ExecutionMultiGate, UFlowNode)
public:
    UFlowNode_ExecutionMultiGate();

    static const FName ResetPin;

    bool bRandom = false;
    bool bLoop = false;
    // The output a cycle starts at; outside the outputs (the default -1): output 0.
    int32 StartIndex = -1;
    // Saved: the output the next "In" fires (in order).
    int32 NextOutput = 0;
    // Saved: per output, whether it fired in this cycle (1) or not (0); empty before the first "In". Bytes, not
    // bools: a bool array has no addressable elements to save.
    std::vector<uint8> Completed;

    void ExecuteInput(const FName& PinName) override;
    void Cleanup() override;
    FString FindSavedValueOutOfRange() const override;
};
