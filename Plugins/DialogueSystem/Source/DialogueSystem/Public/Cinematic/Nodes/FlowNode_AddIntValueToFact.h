#pragma once
// Adds to a fact (a missing fact counts as 0 and is created) and passes on.
#include "Cinematic/Nodes/FactNode.h"

class UFlowNode_AddIntValueToFact : public UFactNode
{
    QS_CLASS(UFlowNode_AddIntValueToFact, UFactNode)
public:
    FGameplayTag FactToChange;
    int32 ValueToAdd = 0;

    void ExecuteInput(const FName& PinName) override;
};
