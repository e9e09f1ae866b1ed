#pragma once
// Stands in for a node still to be made: any input passes to "True".
#include "Nodes/FlowNode.h"

class UFlowNode_Placeholder : public UFlowNode
{
    QS_CLASS(UFlowNode_Placeholder, UFlowNode)
public:
    UFlowNode_Placeholder();
    void ExecuteInput(const FName& PinName) override;
};
