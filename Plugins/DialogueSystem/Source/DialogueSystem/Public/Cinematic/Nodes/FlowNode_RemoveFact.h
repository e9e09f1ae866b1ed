#pragma once
// Forgets a fact (telling nobody) and passes on.
#include "Cinematic/Nodes/FactNode.h"

class UFlowNode_RemoveFact : public UFactNode
{
    QS_CLASS(UFlowNode_RemoveFact, UFactNode)
public:
    FGameplayTag FactTagToRemove;

    void ExecuteInput(const FName& PinName) override;
};
