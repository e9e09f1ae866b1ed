#pragma once
// Tests its fact once and leaves through "True" or "False".
#include "Cinematic/Nodes/FlowNode_FactTest.h"

class UFlowNode_FactBranch : public UFlowNode_FactTest
{
    QS_CLASS(UFlowNode_FactBranch, UFlowNode_FactTest)
public:
    UFlowNode_FactBranch();

    void ExecuteInput(const FName& PinName) override;
};
