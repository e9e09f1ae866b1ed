#pragma once
// Where a graph begins: no inputs, one output "Out"; its effective name defaults to "In".
#include "Nodes/FlowNode_CustomPin.h"

class UFlowNode_Start : public UFlowNode_CustomPin
{
    QS_CLASS(UFlowNode_Start, UFlowNode_CustomPin)
public:
    UFlowNode_Start();
    void ExecuteInput(const FName& PinName) override;
};
