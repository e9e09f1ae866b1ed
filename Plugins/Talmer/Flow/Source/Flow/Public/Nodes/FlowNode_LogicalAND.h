#pragma once
// A join: "Out" fires, and the node finishes, once every numbered input ("0", "1", ...) has been reached; an input
// reached twice counts once.
#include "Nodes/FlowNode.h"

#include <set>

class UFlowNode_LogicalAND : public UFlowNode
{
    QS_CLASS(UFlowNode_LogicalAND, UFlowNode)
public:
    UFlowNode_LogicalAND();

    // The inputs reached in this activation (saved with the graph).
    std::set<FName> ExecutedInputNames;

    void ExecuteInput(const FName& PinName) override;
    void Cleanup() override;
    FString FindSavedValueOutOfRange() const override;
};
