#pragma once
// Where a graph ends: one input "In", no outputs; its effective name defaults to "Completed". Finishing it ends
// the graph, or in a sub-flow continues the parent graph behind its sub-graph node.
#include "Nodes/FlowNode_CustomPin.h"

class UFlowNode_Finish : public UFlowNode_CustomPin
{
    QS_CLASS(UFlowNode_Finish, UFlowNode_CustomPin)
public:
    UFlowNode_Finish();
    bool CanFinishGraph() const override { return true; }
    void ExecuteInput(const FName& PinName) override;
};
