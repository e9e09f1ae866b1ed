#pragma once
// The inputs and outputs of one owner function, subclassed per function; the calling node and its input pin are
// set only for the duration of a call.
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UFlowNode;
class UFlowAsset;

class UFlowOwnerFunctionParams : public UObject
{
    QS_CLASS(UFlowOwnerFunctionParams, UObject)
public:
    // The calling node (a call-owner-function node).
    TWeakObjectPtr<UFlowNode> SourceNode;
    FName ExecutedInputPinName;

    // The calling node's pin names; empty outside a call.
    std::vector<FName> BP_GetInputNames() const;
    std::vector<FName> BP_GetOutputNames() const;
    // Script events of a designer's params class around the owner's function, and whether the calling node finishes
    // when it fires OutputName. The native class is only their carrier: doing nothing and finishing is the game's
    // answer wherever no script says otherwise.
    virtual void BP_PreExecute() {}
    virtual void BP_PostExecute() {}
    virtual bool ShouldFinishForOutputName(const FName& OutputName) const { return true; }

    // The object the node's graph calls owner functions on: the instance's owner when it is of the asset's expected
    // owner class and offers owner functions, else the owner component's actor under the same conditions; none
    // otherwise.
    static UObject* ResolveFlowOwner(const UFlowNode* Node);
};

// One owner function by name; the function is resolved when the call is made.
struct FFlowOwnerFunctionRef
{
    QS_STRUCT(FFlowOwnerFunctionRef)
    FName FunctionName;
    // Transient: the function found on the owner's class when the call is made.
    const UClass::FFunction* Function = nullptr;
};
