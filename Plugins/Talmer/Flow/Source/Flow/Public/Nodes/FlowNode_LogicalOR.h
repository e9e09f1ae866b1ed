#pragma once
// A gate: a numbered input passes to "Out" (the node finishes) while the gate is enabled; after ExecutionLimit
// passes it closes until "Enable". "Disable" closes it and finishes the node without firing.
#include "Nodes/FlowNode.h"

class UFlowNode_LogicalOR : public UFlowNode
{
    QS_CLASS(UFlowNode_LogicalOR, UFlowNode)
public:
    UFlowNode_LogicalOR();

    static const FName EnablePin;
    static const FName DisablePin;

    // Whether numbered inputs pass (saved; it outlives activations).
    bool bEnabled = true;
    // Passes after which the gate closes by itself; 0 or less: never.
    int32 ExecutionLimit = 1;
    // Passes since the gate last opened or closed through its pins (saved). Finishing leaves it, so a limit
    // above 1 counts passes across activations.
    int32 ExecutionCount = 0;

    void ExecuteInput(const FName& PinName) override;
    FString FindSavedValueOutOfRange() const override;
};
