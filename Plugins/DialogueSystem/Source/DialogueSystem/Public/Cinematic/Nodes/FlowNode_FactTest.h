#pragma once
// The base of the nodes that test one fact: by default the test holds when the fact exists; with
// bInverseCondition it never holds. Only its kinds are made.
#include "Cinematic/Nodes/FactNode.h"

class UFlowNode_FactTest : public UFactNode
{
    QS_CLASS(UFlowNode_FactTest, UFactNode)
public:
    FGameplayTag TagToObserve;
    bool bInverseCondition = false;

    virtual bool IsConditionMet() const;
};
