/*
 * Reflects the test node types and answers the generic tree's questions about them. Each method
 * that takes a node asks the instanced struct for the type it needs; a node of another type gets a
 * neutral answer (false, -1, an empty GUID or null) or is left as it is. An include node derives
 * from the plain one, so the plain node's methods serve it too. Linking fills an include node with
 * a copy of the named tree's roots, which GetIncludedRootNodes then hands out.
 */
#include "GenericTreeTestSchema.h"

#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FGTTestNode, "QSTestDoubles", [](auto& S) {
    QS_PROPERTY(S, Id);
    QS_PROPERTY(S, Guid);
    QS_PROPERTY(S, IncludeType);
    QS_PROPERTY(S, bEnabled);
    QS_PROPERTY(S, Children);
    QS_PROPERTY(S, Decorators);
});
// LinkCount and LinkedAtCount are not registered: they record the linking and are no part of the
// node's data.
QS_IMPLEMENT_STRUCT(FGTTestIncludeNode, "QSTestDoubles", [](auto& S) {
    QS_PROPERTY(S, Tree);
    QS_PROPERTY(S, IncludedRootNodes);
});
QS_IMPLEMENT_STRUCT(FGTForeignNode, "QSTestDoubles", [](auto& S) { QS_PROPERTY(S, Value); });
QS_IMPLEMENT_CLASS(UGTTestSchema, "QSTestDoubles")

bool UGTTestSchema::IsNodeIncluded(const FInstancedStruct& Node) const
{
    const FGTTestNode* Typed = Node.GetPtr<FGTTestNode>();
    return Typed && Typed->IncludeType != EOstraGenericTreeIncludeType::NotIncluded;
}
bool UGTTestSchema::IsNodeOverriden(const FInstancedStruct& Node) const
{
    const FGTTestNode* Typed = Node.GetPtr<FGTTestNode>();
    return Typed && Typed->IncludeType == EOstraGenericTreeIncludeType::Overridden;
}
bool UGTTestSchema::IsNodeHooked(const FInstancedStruct& Node) const
{
    const FGTTestNode* Typed = Node.GetPtr<FGTTestNode>();
    return Typed && Typed->IncludeType == EOstraGenericTreeIncludeType::Hooked;
}
void UGTTestSchema::SetIncludedNodeType(FInstancedStruct& Node, EOstraGenericTreeIncludeType Type) const
{
    if (FGTTestNode* Typed = Node.GetMutablePtr<FGTTestNode>())
        Typed->IncludeType = Type;
}
void UGTTestSchema::SetNodeEnabled(FInstancedStruct& Node, bool bEnabled) const
{
    if (FGTTestNode* Typed = Node.GetMutablePtr<FGTTestNode>())
        Typed->bEnabled = bEnabled;
}
void UGTTestSchema::SetParent(FInstancedStruct& Node, const FInstancedStruct* Parent) const
{
    // Keeps the bare address, so it is good only while the parent struct stays in place; a vector
    // of nodes that grows can move it.
    if (FGTTestNode* Typed = Node.GetMutablePtr<FGTTestNode>())
        Typed->Parent = Parent;
}
bool UGTTestSchema::FixUpOldAsset(FInstancedStruct& Node, UOstraGenericTree&) const
{
    FGTTestNode* Typed = Node.GetMutablePtr<FGTTestNode>();
    if (!Typed)
        return false;
    ++Typed->FixUpCount;
    // The list is mutable so that this const method can add to it. Trees share one schema object,
    // so entries pile up across trees and repeated calls.
    FixUpOrder.push_back(Typed->Id);
    return true;
}
bool UGTTestSchema::UpgradeAssetVersion(UOstraGenericTree& Tree) const
{
    // Any version up to 2 goes straight to 3, so a second call answers false; the bound matches
    // IsAssetVersionCurrent.
    if (Tree.AssetVersion > 2)
        return false;
    Tree.AssetVersion = 3;
    return true;
}
int32 UGTTestSchema::GetNodeId(const FInstancedStruct& Node) const
{
    const FGTTestNode* Typed = Node.GetPtr<FGTTestNode>();
    return Typed ? Typed->Id : -1;
}
FGuid UGTTestSchema::GetNodeGuid(const FInstancedStruct& Node) const
{
    const FGTTestNode* Typed = Node.GetPtr<FGTTestNode>();
    return Typed ? Typed->Guid : FGuid();
}
std::vector<FInstancedStruct>* UGTTestSchema::GetNodeChildren(FInstancedStruct& Node) const
{
    FGTTestNode* Typed = Node.GetMutablePtr<FGTTestNode>();
    // A leaf gives an empty vector, a foreign node null; Decorators are not handed out.
    return Typed ? &Typed->Children : nullptr;
}
UOstraGenericTree* UGTTestSchema::GetIncludedTree(const FInstancedStruct& Node) const
{
    const FGTTestIncludeNode* Include = Node.GetPtr<FGTTestIncludeNode>();
    return Include ? Include->Tree : nullptr;
}
std::vector<FInstancedStruct>* UGTTestSchema::GetIncludedRootNodes(FInstancedStruct& Node) const
{
    FGTTestIncludeNode* Include = Node.GetMutablePtr<FGTTestIncludeNode>();
    return Include ? &Include->IncludedRootNodes : nullptr;
}
void UGTTestSchema::RegisterNode(FInstancedStruct& Node, UOstraGenericTree& Tree) const
{
    if (FGTTestNode* Typed = Node.GetMutablePtr<FGTTestNode>())
    {
        Typed->Owner = &Tree;
        ++Typed->RegisterCount;
    }
}
void UGTTestSchema::LinkIncludedTree(FInstancedStruct& Node, int32& InOutNodeCount, UOstraGenericTree&) const
{
    FGTTestIncludeNode* Include = Node.GetMutablePtr<FGTTestIncludeNode>();
    if (!Include || !Include->Tree)
        return;
    ++Include->LinkCount;
    Include->LinkedAtCount = InOutNodeCount;
    // Working on a copy keeps the Included marks off the source tree's own roots. Linking again
    // replaces the copy, along with any changes made to it.
    Include->IncludedRootNodes = Include->Tree->RootNodes;
    for (FInstancedStruct& Root : Include->IncludedRootNodes)
    {
        SetIncludedNodeType(Root, EOstraGenericTreeIncludeType::Included);
    }
    // Counts the roots only, not their children: from 5 with 2 roots, LinkedAtCount is 5 and the
    // count leaves as 7.
    InOutNodeCount += int32(Include->IncludedRootNodes.size());
}

FInstancedStruct MakeTestNode(int32 Id, FGuid Guid, std::vector<FInstancedStruct> Children)
{
    FInstancedStruct Node;
    FGTTestNode& Typed = Node.InitializeAs<FGTTestNode>();
    Typed.Id = Id;
    Typed.Guid = Guid;
    Typed.Children = std::move(Children);
    return Node;
}

FInstancedStruct MakeTestInclude(int32 Id, UOstraGenericTree* Tree, FGuid Guid)
{
    FInstancedStruct Node;
    FGTTestIncludeNode& Typed = Node.InitializeAs<FGTTestIncludeNode>();
    Typed.Id = Id;
    Typed.Guid = Guid;
    Typed.Tree = Tree;
    return Node;
}

UOstraGenericTree* MakeTestTree(std::vector<FInstancedStruct> Roots, int32 AssetVersion)
{
    UOstraGenericTree* Tree = NewObject<UOstraGenericTree>();
    // Rooted so that garbage collection spares the tree while only the test points to it.
    Tree->AddToRoot();
    Tree->RootNodes = std::move(Roots);
    Tree->AssetVersion = AssetVersion;
    Tree->SchemaClass = UGTTestSchema::StaticClass();
    return Tree;
}

const FGTTestNode& AsTestNode(const FInstancedStruct& Node) { return Node.Get<FGTTestNode>(); }

UGTTestSchema& TestSchema() { return *Cast<UGTTestSchema>(UGTTestSchema::StaticClass()->GetDefaultObject()); }
