#pragma once
// An exit point reporting the event EventName to whoever runs the graph: one input "In", no outputs. It stays
// active after reporting.
#include "Nodes/FlowNode_CustomEventBase.h"

class UFlowNode_CustomOutput : public UFlowNode_CustomEventBase
{
    QS_CLASS(UFlowNode_CustomOutput, UFlowNode_CustomEventBase)
public:
    UFlowNode_CustomOutput();
    void ExecuteInput(const FName& PinName) override;
};
