#pragma once
// Waits until its fact exists and its value compared with IntValue holds (inverted with bInverseCondition).
#include "Cinematic/Nodes/FlowNode_FactObserver.h"

class UFlowNode_ConditionFactInt : public UFlowNode_FactObserver
{
    QS_CLASS(UFlowNode_ConditionFactInt, UFlowNode_FactObserver)
public:
    int32 IntValue = 0;
    EFlowValueComparator Operation = EFlowValueComparator::Equal;

    bool IsConditionMet() const override;
};
