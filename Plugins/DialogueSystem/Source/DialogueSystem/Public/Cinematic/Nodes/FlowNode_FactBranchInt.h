#pragma once
// Branches on a fact's value (a missing fact reads 0) compared with IntValue.
#include "Cinematic/Nodes/FlowNode_FactBranch.h"

class UFlowNode_FactBranchInt : public UFlowNode_FactBranch
{
    QS_CLASS(UFlowNode_FactBranchInt, UFlowNode_FactBranch)
public:
    int32 IntValue = 0;
    EFlowValueComparator Operation = EFlowValueComparator::Equal;

    bool IsConditionMet() const override;
};
