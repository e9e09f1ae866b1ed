#pragma once
// Sets a fact (telling its observers) and passes on.
#include "Cinematic/Nodes/FactNode.h"

class UFlowNode_SetFactInt : public UFactNode
{
    QS_CLASS(UFlowNode_SetFactInt, UFactNode)
public:
    // None: nothing is written.
    FGameplayTag FactTag;
    int32 Value = 0;

    void ExecuteInput(const FName& PinName) override;
};
