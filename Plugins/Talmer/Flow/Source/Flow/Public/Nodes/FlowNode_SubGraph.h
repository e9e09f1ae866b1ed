#pragma once
// Runs an instance of another graph (the sub-flow) as one node: "Start" creates, links and starts it; every other
// input is a custom input of the sub-flow; the sub-flow's custom outputs fire this node's outputs of those names,
// and its finish node fires "Finish" with finish. The node's Cleanup removes the sub-flow (Keep).
#include "Nodes/FlowNode.h"
#include "Object/SoftObjectPtr.h"

class UFlowAsset;

class UFlowNode_SubGraph : public UFlowNode
{
    QS_CLASS(UFlowNode_SubGraph, UFlowNode)
public:
    UFlowNode_SubGraph();

    static const FName StartPin;
    static const FName FinishPin;

    TSoftObjectPtr<UFlowAsset> Asset;
    // Allows Asset to be the graph that holds this node.
    bool bCanInstanceIdenticalAsset = false;
    // Saved: the running sub-flow's instance name, written with the parent graph and consumed by OnLoad.
    FString SavedAssetInstanceName;

    // Asset is set and is not this node's own graph (unless allowed).
    virtual bool CanBeAssetInstanced() const;

    void ExecuteInput(const FName& PinName) override;
    void Cleanup() override;
    void PreloadContent() override;
    void FlushContent() override;
    void OnLoad() override;
    void ForceFinishNode() override;
};
