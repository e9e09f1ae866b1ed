/*
 * Lets generic tree code work on type-erased nodes by translating its questions and edits into
 * fields of action fragments. Each call first resolves the node to a fragment, or to an include
 * fragment where included content is concerned. A node of another type yields a neutral answer
 * such as null, false or -1, and edits to it are dropped silently. Pointers returned point into
 * the node itself, so changes made through them alter the tree directly and they last no longer
 * than the node's storage.
 */
#include "Actions/OstraAIAssetTreeSchema.h"
#include "Actions/Fragments/OstraAIActionFragment_Control.h"
#include "Object/ClassRegistration.h"
#include "OstraGenericTree.h"

QS_IMPLEMENT_CLASS(UOstraAIAssetTreeSchema, "OstraAI")

namespace
{
FOstraAIActionFragment* FragmentOf(FInstancedStruct& Node) { return Node.GetMutablePtr<FOstraAIActionFragment>(); }
const FOstraAIActionFragment* FragmentOf(const FInstancedStruct& Node) { return Node.GetPtr<FOstraAIActionFragment>(); }
} // namespace

const FOstraAI_HookData* UOstraAIAssetTreeSchema::GetHookData(const FInstancedStruct& Node) const
{
    const FOstraAIActionFragment* Fragment = FragmentOf(Node);
    return Fragment ? &Fragment->Hook : nullptr;
}

const std::vector<FOstraAI_HookData>* UOstraAIAssetTreeSchema::GetIncludedHookData(const FInstancedStruct& Node) const
{
    const auto* Include = Node.GetPtr<FOstraAIActionFragment_Include>();
    // These are the hook records stored on the include node, not the hooks of the tree it refers
    // to. Editing them through the mutable variant therefore affects this one include.
    return Include ? &Include->IncludeTree.HookedNodes : nullptr;
}

std::vector<FOstraAI_HookData>* UOstraAIAssetTreeSchema::GetMutableIncludedHookData(FInstancedStruct& Node) const
{
    auto* Include = Node.GetMutablePtr<FOstraAIActionFragment_Include>();
    return Include ? &Include->IncludeTree.HookedNodes : nullptr;
}

bool UOstraAIAssetTreeSchema::IsNodeIncluded(const FInstancedStruct& Node) const
{
    const FOstraAIActionFragment* Fragment = FragmentOf(Node);
    // The three type queries compare one enum field, so at most one of them is true for a node,
    // and a node that is not a fragment answers false to all.
    return Fragment && Fragment->IncludedNodeType == EOstraGenericTreeIncludedNodeType::Included;
}

bool UOstraAIAssetTreeSchema::IsNodeOverriden(const FInstancedStruct& Node) const
{
    const FOstraAIActionFragment* Fragment = FragmentOf(Node);
    return Fragment && Fragment->IncludedNodeType == EOstraGenericTreeIncludedNodeType::Overridden;
}

bool UOstraAIAssetTreeSchema::IsNodeHooked(const FInstancedStruct& Node) const
{
    const FOstraAIActionFragment* Fragment = FragmentOf(Node);
    return Fragment && Fragment->IncludedNodeType == EOstraGenericTreeIncludedNodeType::Hooked;
}

void UOstraAIAssetTreeSchema::SetIncludedNodeType(FInstancedStruct& Node, EOstraGenericTreeIncludeType Type) const
{
    if (FOstraAIActionFragment* Fragment = FragmentOf(Node))
    {
        Fragment->IncludedNodeType = Type;
    }
}

void UOstraAIAssetTreeSchema::SetNodeEnabled(FInstancedStruct& Node, bool bEnabled) const
{
    if (FOstraAIActionFragment* Fragment = FragmentOf(Node))
    {
        Fragment->bEnabled = bEnabled;
    }
}

void UOstraAIAssetTreeSchema::SetParent(FInstancedStruct& Node, const FInstancedStruct* Parent) const
{
    if (FOstraAIActionFragment* Fragment = FragmentOf(Node))
    {
        // Stores a raw address inside the parent's struct. It has to be set again whenever that
        // parent is replaced or destroyed. A null Parent, or one that is not a fragment, clears
        // the link.
        Fragment->Parent = Parent ? FragmentOf(*Parent) : nullptr;
    }
}

const UScriptStruct* UOstraAIAssetTreeSchema::GetNodeBaseStruct() const { return FOstraAIActionFragment::StaticStruct(); }

void UOstraAIAssetTreeSchema::SetNodeId(FInstancedStruct& Node, int32 Id, const FGuid& Guid) const
{
    if (FOstraAIActionFragment* Fragment = FragmentOf(Node))
    {
        // The id is kept unsigned, so a negative value wraps: -1 is stored as 4294967295. Id and
        // guid are replaced together.
        Fragment->Id.Id = uint32(Id);
        Fragment->Id.Guid = Guid;
    }
}

int32 UOstraAIAssetTreeSchema::GetNodeId(const FInstancedStruct& Node) const
{
    const FOstraAIActionFragment* Fragment = FragmentOf(Node);
    // Returns -1 both for a node that is not a fragment and for a fragment whose id does not refer
    // to a node, so callers cannot tell the two apart.
    return Fragment && Fragment->Id.RefersToNode() ? int32(Fragment->Id.Id) : -1;
}

FGuid UOstraAIAssetTreeSchema::GetNodeGuid(const FInstancedStruct& Node) const
{
    const FOstraAIActionFragment* Fragment = FragmentOf(Node);
    return Fragment ? Fragment->Id.Guid : FGuid();
}

bool UOstraAIAssetTreeSchema::IsNodeEnabled(const FInstancedStruct& Node) const
{
    const FOstraAIActionFragment* Fragment = FragmentOf(Node);
    return Fragment && Fragment->bEnabled;
}

FColor UOstraAIAssetTreeSchema::GetNodeColor(const FInstancedStruct& Node) const
{
    const FOstraAIActionFragment* Fragment = FragmentOf(Node);
    // A node that is not a fragment shows as opaque black.
    return Fragment ? Fragment->GetNodeColor() : FColor{0, 0, 0, 255};
}

std::vector<FInstancedStruct>* UOstraAIAssetTreeSchema::GetNodeChildren(FInstancedStruct& Node) const
{
    FOstraAIActionFragment* Fragment = FragmentOf(Node);
    return Fragment ? &Fragment->GetChildren() : nullptr;
}

bool UOstraAIAssetTreeSchema::IsIncludeNode(const FInstancedStruct& Node) const { return Node.GetPtr<FOstraAIActionFragment_Include>() != nullptr; }

UOstraGenericTree* UOstraAIAssetTreeSchema::GetIncludedTree(const FInstancedStruct& Node) const
{
    const auto* Include = Node.GetPtr<FOstraAIActionFragment_Include>();
    // Null can mean that the node is no include or that the include has no tree set. IsIncludeNode
    // separates the two cases.
    return Include ? Include->IncludeTree.Tree : nullptr;
}

std::vector<FInstancedStruct>* UOstraAIAssetTreeSchema::GetIncludedRootNodes(FInstancedStruct& Node) const
{
    auto* Include = Node.GetMutablePtr<FOstraAIActionFragment_Include>();
    // Returns the include's own list even when it is empty, without the fallback to the referenced
    // tree that the fragment's method of the same name has. Filling this list makes that method
    // stop reading the referenced tree.
    return Include ? &Include->IncludeTree.RootNodes : nullptr;
}

int32 UOstraAIAssetTreeSchema::GetAssetVersion(const UOstraGenericTree& Tree) const { return Tree.AssetVersion; }
