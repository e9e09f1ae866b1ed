#pragma once
// A bend in a connection: any input passes to "Out".
#include "Nodes/FlowNode.h"

class UFlowNode_Reroute : public UFlowNode
{
    QS_CLASS(UFlowNode_Reroute, UFlowNode)
public:
    UFlowNode_Reroute();
    void ExecuteInput(const FName& PinName) override;
};
