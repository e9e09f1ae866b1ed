#pragma once
// An entry point of its graph for the event EventName: no inputs, one output "Out". The graph runs it (without
// activating it) when the event comes in from whoever runs the graph.
#include "Nodes/FlowNode_CustomEventBase.h"

class UFlowNode_CustomInput : public UFlowNode_CustomEventBase
{
    QS_CLASS(UFlowNode_CustomInput, UFlowNode_CustomEventBase)
public:
    UFlowNode_CustomInput();
    void ExecuteInput(const FName& PinName) override;
};
