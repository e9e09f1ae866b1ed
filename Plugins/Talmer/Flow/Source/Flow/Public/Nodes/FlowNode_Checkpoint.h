#pragma once
// Writes the node-graph save game (every running graph, through the flow subsystem) to its slot, then passes on.
#include "Nodes/FlowNode.h"

class UFlowNode_Checkpoint : public UFlowNode
{
    QS_CLASS(UFlowNode_Checkpoint, UFlowNode)
public:
    void ExecuteInput(const FName& PinName) override;
    // A checkpoint saved while it wrote passes on after the load.
    void OnLoad() override;
};
