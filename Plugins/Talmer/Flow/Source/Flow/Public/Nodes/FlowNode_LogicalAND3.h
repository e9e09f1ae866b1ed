#pragma once
// The two-output join with three inputs, "0" to "2".
#include "Nodes/FlowNode_LogicalANDTwoOutputs.h"

class UFlowNode_LogicalAND3 : public UFlowNode_LogicalANDTwoOutputs
{
    QS_CLASS(UFlowNode_LogicalAND3, UFlowNode_LogicalANDTwoOutputs)
public:
    UFlowNode_LogicalAND3();
};
