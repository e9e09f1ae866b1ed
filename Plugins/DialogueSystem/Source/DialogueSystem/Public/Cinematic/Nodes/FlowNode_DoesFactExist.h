#pragma once
// Branches on whether a fact is stored: "Fact_DoesExist" or "Fact_DoesNotExist" (also without a database). A node
// without a tag fires nothing and stays active.
#include "Cinematic/Nodes/FactNode.h"

class UFlowNode_DoesFactExist : public UFactNode
{
    QS_CLASS(UFlowNode_DoesFactExist, UFactNode)
public:
    UFlowNode_DoesFactExist();

    FGameplayTag FactTag;

    void ExecuteInput(const FName& PinName) override;
};
