#pragma once
// A schema and node types of the tests' own, standing in for the logic-tree runtime's: a node with an identifier,
// GUID, include type and children that records what the preparation told it, and an include node that takes in a
// copy of the tree it names when linked.
#include "OstraGenericTreeSchema.h"

#include <vector>

struct FGTTestNode
{
    QS_STRUCT(FGTTestNode)
    virtual ~FGTTestNode() = default;

    int32 Id = -1;
    FGuid Guid;
    EOstraGenericTreeIncludeType IncludeType = EOstraGenericTreeIncludeType::NotIncluded;
    bool bEnabled = true;
    std::vector<FInstancedStruct> Children;
    std::vector<FInstancedStruct> Decorators;

    // What the preparation told the node (not reflected).
    const FInstancedStruct* Parent = nullptr;
    UOstraGenericTree* Owner = nullptr;
    int32 RegisterCount = 0;
    int32 FixUpCount = 0;
};

struct FGTTestIncludeNode : FGTTestNode
{
    QS_DERIVED_STRUCT(FGTTestIncludeNode, FGTTestNode)

    UOstraGenericTree* Tree = nullptr;
    std::vector<FInstancedStruct> IncludedRootNodes;
    int32 LinkCount = 0;
    // The running node count the last link started from.
    int32 LinkedAtCount = -1;
};

// A node of a type the schema does not read.
struct FGTForeignNode
{
    QS_STRUCT(FGTForeignNode)
    int32 Value = 0;
};

class UGTTestSchema : public UOstraGenericTreeSchema
{
    QS_CLASS(UGTTestSchema, UOstraGenericTreeSchema)
public:
    const FOstraAI_HookData* GetHookData(const FInstancedStruct&) const override { return nullptr; }
    const std::vector<FOstraAI_HookData>* GetIncludedHookData(const FInstancedStruct&) const override { return nullptr; }
    std::vector<FOstraAI_HookData>* GetMutableIncludedHookData(FInstancedStruct&) const override { return nullptr; }
    const std::vector<FOstraAI_Include_Override>* GetIncludedOverrideData(const FInstancedStruct&) const override { return nullptr; }
    std::vector<FOstraAI_Include_Override>* GetMutableIncludedOverrideData(FInstancedStruct&) const override { return nullptr; }
    std::vector<FOstraGenericTreeBindingData>* GetMutableIncludedBindingData(FInstancedStruct&) const override { return nullptr; }
    bool IsNodeIncluded(const FInstancedStruct& Node) const override;
    bool IsNodeOverriden(const FInstancedStruct& Node) const override;
    bool IsNodeHooked(const FInstancedStruct& Node) const override;
    void SetIncludedNodeType(FInstancedStruct& Node, EOstraGenericTreeIncludeType Type) const override;
    void SetNodeEnabled(FInstancedStruct& Node, bool bEnabled) const override;
    void SetParent(FInstancedStruct& Node, const FInstancedStruct* Parent) const override;

    bool FixUpOldAsset(FInstancedStruct& Node, UOstraGenericTree& Tree) const override;
    bool UpgradeAssetVersion(UOstraGenericTree& Tree) const override;
    bool IsAssetVersionCurrent(const UOstraGenericTree& Tree) const override { return Tree.AssetVersion > 2; }
    int32 GetNodeId(const FInstancedStruct& Node) const override;
    FGuid GetNodeGuid(const FInstancedStruct& Node) const override;
    int32 GetLatestAssetVersion() const override { return 3; }

    std::vector<FInstancedStruct>* GetNodeChildren(FInstancedStruct& Node) const override;
    bool IsIncludeNode(const FInstancedStruct& Node) const override { return Node.GetPtr<FGTTestIncludeNode>() != nullptr; }
    UOstraGenericTree* GetIncludedTree(const FInstancedStruct& Node) const override;
    std::vector<FInstancedStruct>* GetIncludedRootNodes(FInstancedStruct& Node) const override;
    void RegisterNode(FInstancedStruct& Node, UOstraGenericTree& Tree) const override;
    void LinkIncludedTree(FInstancedStruct& Node, int32& InOutNodeCount, UOstraGenericTree& Tree) const override;

    // The identifiers of the nodes fixed up, in order, across every tree.
    mutable std::vector<int32> FixUpOrder;
};

FInstancedStruct MakeTestNode(int32 Id, FGuid Guid = FGuid(), std::vector<FInstancedStruct> Children = {});
FInstancedStruct MakeTestInclude(int32 Id, UOstraGenericTree* Tree, FGuid Guid = FGuid());
// A transient tree read by the test schema, at the given version.
UOstraGenericTree* MakeTestTree(std::vector<FInstancedStruct> Roots, int32 AssetVersion = 3);
const FGTTestNode& AsTestNode(const FInstancedStruct& Node);
// The schema's default object, which trees use.
UGTTestSchema& TestSchema();
