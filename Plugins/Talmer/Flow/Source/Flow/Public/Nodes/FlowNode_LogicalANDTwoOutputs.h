#pragma once
// A join that answers every input: "False" while some numbered input has not been reached yet, "True" once all
// have (and on every input after that). It never finishes itself.
#include "Nodes/FlowNode.h"

#include <set>

class UFlowNode_LogicalANDTwoOutputs : public UFlowNode
{
    QS_CLASS(UFlowNode_LogicalANDTwoOutputs, UFlowNode)
public:
    UFlowNode_LogicalANDTwoOutputs();

    // The inputs reached since the node last finished (saved with the graph).
    std::set<FName> ExecutedInputNames;

    void ExecuteInput(const FName& PinName) override;
    void Cleanup() override;
    FString FindSavedValueOutOfRange() const override;

protected:
    // Numbered inputs "0" up to and including LastIndex.
    explicit UFlowNode_LogicalANDTwoOutputs(int32 LastIndex);
};
