#pragma once
// How generic trees of logic nodes are read: every question about a node goes to the node itself. Entries that do
// not hold a logic node (or are empty) get the neutral answer. Logic trees are at asset version 3; older ones are
// upgraded (a version-2 main coroutine becomes a behaviour inject). Stateless; game thread only.
#include "LogicTree/OstraAILogicTreeTypes.h"
#include "OstraGenericTreeSchema.h"

#include <array>
#include <optional>

struct FOstraAILogicNode;
struct FPropertyType;

class UOstraAILogicTreeSchema : public UOstraGenericTreeSchema
{
    QS_CLASS(UOstraAILogicTreeSchema, UOstraGenericTreeSchema)
public:
    static constexpr int32 CurrentAssetVersion = 3;

    const FOstraAI_HookData* GetHookData(const FInstancedStruct& Node) const override;
    const std::vector<FOstraAI_HookData>* GetIncludedHookData(const FInstancedStruct& Node) const override;
    std::vector<FOstraAI_HookData>* GetMutableIncludedHookData(FInstancedStruct& Node) const override;
    const std::vector<FOstraAI_Include_Override>* GetIncludedOverrideData(const FInstancedStruct& Node) const override;
    std::vector<FOstraAI_Include_Override>* GetMutableIncludedOverrideData(FInstancedStruct& Node) const override;
    std::vector<FOstraGenericTreeBindingData>* GetMutableIncludedBindingData(FInstancedStruct& Node) const override;
    bool IsNodeIncluded(const FInstancedStruct& Node) const override;
    bool IsNodeOverriden(const FInstancedStruct& Node) const override;
    bool IsNodeHooked(const FInstancedStruct& Node) const override;
    void SetIncludedNodeType(FInstancedStruct& Node, EOstraGenericTreeIncludeType Type) const override;
    void SetNodeEnabled(FInstancedStruct& Node, bool bEnabled) const override;
    void SetParent(FInstancedStruct& Node, const FInstancedStruct* Parent) const override;
    // Records what the tree walks ask of the node, now that its data is final.
    void RegisterNode(FInstancedStruct& Node, UOstraGenericTree& Tree) const override;

    // A version-2 (or older) asset's main coroutine decorators become behaviour injects named "Default"; true when
    // one was replaced.
    bool FixUpOldAsset(FInstancedStruct& Node, UOstraGenericTree& Tree) const override;
    bool UpgradeAssetVersion(UOstraGenericTree& Tree) const override;
    bool IsAssetVersionCurrent(const UOstraGenericTree& Tree) const override { return Tree.AssetVersion > 2; }
    const UScriptStruct* GetNodeBaseStruct() const override;
    void SetNodeId(FInstancedStruct& Node, int32 Id, const FGuid& Guid) const override;
    int32 GetNodeId(const FInstancedStruct& Node) const override;
    FGuid GetNodeGuid(const FInstancedStruct& Node) const override;
    bool IsNodeEnabled(const FInstancedStruct& Node) const override;
    std::vector<FInstancedStruct>* GetNodeDecorators(FInstancedStruct& Node) const override;
    FColor GetNodeColor(const FInstancedStruct& Node) const override;
    FColor GetNodeSecondaryColor(const FInstancedStruct& Node) const override;
    int32 GetAssetVersion(const UOstraGenericTree& Tree) const override { return Tree.AssetVersion; }
    int32 GetLatestAssetVersion() const override { return CurrentAssetVersion; }
    std::vector<FInstancedStruct>* GetNodeChildren(FInstancedStruct& Node) const override;
    bool IsIncludeNode(const FInstancedStruct& Node) const override;
    UOstraGenericTree* GetIncludedTree(const FInstancedStruct& Node) const override;
    std::vector<FInstancedStruct>* GetIncludedRootNodes(FInstancedStruct& Node) const override;
    // The include's finalisation, with the including tree's running node count as the next id. A tree whose include
    // met a cycle or a hook whose node is missing is refused.
    void LinkIncludedTree(FInstancedStruct& Node, int32& InOutNodeCount, UOstraGenericTree& Tree) const override;

    // --- the logic tree's own queries ---
    bool ShouldNotFinalizeNode(const FInstancedStruct& Node) const;
    const UScriptStruct* GetNodeInstanceDataType(const FInstancedStruct& Node) const;
    bool NodeHasInstanceData(const FInstancedStruct& Node) const;
    FName GetNodeName(const FInstancedStruct& Node) const;
    FName GetNodeIconName(const FInstancedStruct& Node) const;
    // Whether the struct is or derives from the alias node.
    bool IsAliasStruct(const UScriptStruct* Struct) const;
    // The presentation's optional value and optional list of a node. No logic node has either of its own, so both
    // are unset for every entry.
    std::optional<FString> GetNodeOptionalValue(const FInstancedStruct& Node) const { return std::nullopt; }
    std::optional<std::vector<FString>> GetNodeOptionalList(const FInstancedStruct& Node) const { return std::nullopt; }
    // The offset (four floats) the presentation gives a node that one of its decorators combines as a logical
    // operator: (0, -4, 0, 0); unset for any other entry.
    std::optional<std::array<float, 4>> GetNodeOffset(const FInstancedStruct& Node) const;
    // The address of the value at the property path inside the entry's node; null when it does not resolve.
    void* GetPropertyValuePtr(FInstancedStruct& Node, std::string_view PropertyPath) const;
    // Writes Source (of type SourceType) into the property at the path. A source of another type than the
    // property's is refused and reported. Answers the entry itself when it is empty, else null.
    FInstancedStruct* SetPropertyValue(FInstancedStruct& Node, std::string_view PropertyPath, const void* Source, const FPropertyType* SourceType) const;

private:
    static FOstraAILogicNode* AsNode(FInstancedStruct& Node);
    static const FOstraAILogicNode* AsNode(const FInstancedStruct& Node);
};

class UOstraAILogicTree_BlueprintFunctionLibrary : public UObject
{
    QS_CLASS(UOstraAILogicTree_BlueprintFunctionLibrary, UObject)
public:
    // False for the invalid id; otherwise true exactly when the GUID is not all zero.
    static bool IsValid(const FOstraAINodeHandle& Handle);
};
