#pragma once
// Calls a function on the graph's owner with the node's parameter object; the function's answer names the output
// that fires (finishing as the parameters say). Without parameters, owner or function, or with an answer that is
// no output of the node, nothing fires and the node stays active.
//
// The call, in order: look-up by name on the owner's class (inherited functions too), SourceNode and
// ExecutedInputPinName set, BP_PreExecute, the function, BP_PostExecute, the answer checked against the node's
// outputs, SourceNode and ExecutedInputPinName cleared, then the output.
#include "FlowOwnerFunctionParams.h"
#include "Nodes/FlowNode.h"

class UFlowNode_CallOwnerFunction : public UFlowNode
{
    QS_CLASS(UFlowNode_CallOwnerFunction, UFlowNode)
public:
    FFlowOwnerFunctionRef FunctionRef;
    // Owned by the node (instanced).
    UFlowOwnerFunctionParams* Params = nullptr;

    // The instance's copy gets parameters of its own, copied from the template node's.
    void InitializeInstance() override;
    void ExecuteInput(const FName& PinName) override;
};
