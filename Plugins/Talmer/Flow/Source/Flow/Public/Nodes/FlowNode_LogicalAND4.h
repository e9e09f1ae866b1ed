#pragma once
// The two-output join with four inputs, "0" to "3".
#include "Nodes/FlowNode_LogicalANDTwoOutputs.h"

class UFlowNode_LogicalAND4 : public UFlowNode_LogicalANDTwoOutputs
{
    QS_CLASS(UFlowNode_LogicalAND4, UFlowNode_LogicalANDTwoOutputs)
public:
    UFlowNode_LogicalAND4();
};
