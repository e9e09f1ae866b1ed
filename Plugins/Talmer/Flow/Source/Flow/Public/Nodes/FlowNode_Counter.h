#pragma once
// Counts "Increment" and "Decrement": "Goal" (and finish) when the sum reaches Goal, "Zero" (and finish) when a
// decrement brings it to 0, "Step" otherwise; "Skip" leaves through "Skipped".
#include "Nodes/FlowNode.h"

class UFlowNode_Counter : public UFlowNode
{
    QS_CLASS(UFlowNode_Counter, UFlowNode)
public:
    UFlowNode_Counter();

    int32 Goal = 2;
    // Saved; back to 0 when the node finishes. It may go below 0 and past Goal.
    int32 CurrentSum = 0;

    void ExecuteInput(const FName& PinName) override;
    void Cleanup() override;
    FString FindSavedValueOutOfRange() const override;
};
