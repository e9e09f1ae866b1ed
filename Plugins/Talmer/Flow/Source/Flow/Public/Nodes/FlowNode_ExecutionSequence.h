#pragma once
// Fires its numbered outputs in pin order. With bSavePinExecutionState it stays active and remembers which
// connected nodes it triggered, so that after a load only outputs leading to nodes it had not triggered fire.
#include "Nodes/FlowNode.h"

#include <set>

class UFlowNode_ExecutionSequence : public UFlowNode
{
    QS_CLASS(UFlowNode_ExecutionSequence, UFlowNode)
public:
    UFlowNode_ExecutionSequence();

    bool bSavePinExecutionState = true;
    // The nodes triggered so far, by GUID (the zero GUID for an unconnected output); saved.
    std::set<FGuid> ExecutedConnections;

    void ExecuteInput(const FName& PinName) override;
    void OnLoad() override;
    FString FindSavedValueOutOfRange() const override;
    // Fires, in pin order, each output whose connected node is not in ExecutedConnections, and records it.
    void ExecuteNewConnections();
};
