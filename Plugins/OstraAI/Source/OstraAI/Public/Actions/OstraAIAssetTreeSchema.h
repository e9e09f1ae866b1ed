#pragma once
// How the generic tree reads an NPC's asset tree: its nodes are action fragments, with their ids, children, enabled
// flag and include type; include fragments hold the roots and hooks of the tree they include.
#include "OstraGenericTreeSchema.h"

class UOstraAIAssetTreeSchema : public UOstraGenericTreeSchema
{
    QS_CLASS(UOstraAIAssetTreeSchema, UOstraGenericTreeSchema)
public:
    const FOstraAI_HookData* GetHookData(const FInstancedStruct& Node) const override;
    const std::vector<FOstraAI_HookData>* GetIncludedHookData(const FInstancedStruct& Node) const override;
    std::vector<FOstraAI_HookData>* GetMutableIncludedHookData(FInstancedStruct& Node) const override;
    // Fragment includes carry no parameter overrides.
    const std::vector<FOstraAI_Include_Override>* GetIncludedOverrideData(const FInstancedStruct& Node) const override { return nullptr; }
    std::vector<FOstraAI_Include_Override>* GetMutableIncludedOverrideData(FInstancedStruct& Node) const override { return nullptr; }
    // Fragment includes carry no binding records either.
    std::vector<FOstraGenericTreeBindingData>* GetMutableIncludedBindingData(FInstancedStruct& Node) const override { return nullptr; }
    bool IsNodeIncluded(const FInstancedStruct& Node) const override;
    bool IsNodeOverriden(const FInstancedStruct& Node) const override;
    bool IsNodeHooked(const FInstancedStruct& Node) const override;
    void SetIncludedNodeType(FInstancedStruct& Node, EOstraGenericTreeIncludeType Type) const override;
    void SetNodeEnabled(FInstancedStruct& Node, bool bEnabled) const override;
    void SetParent(FInstancedStruct& Node, const FInstancedStruct* Parent) const override;
    const UScriptStruct* GetNodeBaseStruct() const override;
    void SetNodeId(FInstancedStruct& Node, int32 Id, const FGuid& Guid) const override;
    int32 GetNodeId(const FInstancedStruct& Node) const override;
    FGuid GetNodeGuid(const FInstancedStruct& Node) const override;
    bool IsNodeEnabled(const FInstancedStruct& Node) const override;
    FColor GetNodeColor(const FInstancedStruct& Node) const override;
    std::vector<FInstancedStruct>* GetNodeChildren(FInstancedStruct& Node) const override;
    bool IsIncludeNode(const FInstancedStruct& Node) const override;
    UOstraGenericTree* GetIncludedTree(const FInstancedStruct& Node) const override;
    std::vector<FInstancedStruct>* GetIncludedRootNodes(FInstancedStruct& Node) const override;
    int32 GetAssetVersion(const UOstraGenericTree& Tree) const override;
    int32 GetLatestAssetVersion() const override { return 3; }
};
