/*
 * Prepares a tree in a fixed order: upgrade its nodes, link its includes, then register each
 * reachable node with its parent and owner. Upgrading and include collection share a breadth-first
 * walk that stays inside one tree, while registration recurses through the schema's links and so
 * crosses into included trees. The resolved flag on the tree keeps linking and its announcement to
 * a single run. The remaining functions find nodes and rebind data paths on node copies.
 */
#include "OstraGenericTreePreparation.h"

#include "Content/AssetRegistry.h"
#include "Core/StringUtils.h"

#include <deque>

namespace OstraGenericTree
{
namespace
{
FString DescribeNode(const UOstraGenericTreeSchema& Schema, const FInstancedStruct& Node)
{
    return QS::Printf("node %d (%s)", Schema.GetNodeId(Node), Schema.GetNodeGuid(Node).ToString().c_str());
}

// Breadth first from the roots through each node's child array (never into included trees). Visit answers, for a
// node, whether it has a child array; the walk hands the children on only then.
template <typename FVisit>
void WalkBreadthFirst(const UOstraGenericTreeSchema& Schema, UOstraGenericTree& Tree, FVisit&& Visit)
{
    // The queue holds addresses of nodes inside their parents' arrays. Children are queued before
    // their parent is visited, so Visit must not resize an array that holds queued nodes.
    std::deque<FInstancedStruct*> Queue;
    for (FInstancedStruct& Root : Tree.RootNodes)
    {
        Queue.push_back(&Root);
    }
    while (!Queue.empty())
    {
        FInstancedStruct* Node = Queue.front();
        Queue.pop_front();
        std::vector<FInstancedStruct>* Children = Schema.GetNodeChildren(*Node);
        if (Children)
        {
            for (FInstancedStruct& Child : *Children)
            {
                Queue.push_back(&Child);
            }
        }
        Visit(*Node, Children != nullptr);
    }
}

} // namespace

void PrepareTree(UOstraGenericTree& Tree)
{
    // Upgrading comes first because the later steps read the nodes through the schema and need
    // them in the current layout.
    UpgradeOldAsset(Tree);
    if (!Tree.AreIncludesResolved())
    {
        ResolveIncludes(Tree);
    }
    if (const UOstraGenericTreeSchema* Schema = Tree.GetSchema())
    {
        for (FInstancedStruct& Root : Tree.RootNodes)
        {
            RegisterNodes(*Schema, Root, nullptr, Tree);
        }
    }
}

void UpgradeOldAsset(UOstraGenericTree& Tree)
{
    const UOstraGenericTreeSchema* Schema = Tree.GetSchema();
    if (!Schema)
    {
        QS_LOG(LogOstraGenericTree, Warning, "UpgradeOldAsset: %s has no schema; nothing upgraded", Tree.GetPathName().c_str());
        return;
    }
    if (Schema->IsAssetVersionCurrent(Tree))
    {
        return;
    }
    WalkBreadthFirst(*Schema, Tree, [&](FInstancedStruct& Node, bool bHasChildArray) {
        // The test is for an array, not for children: a node whose child array is empty is fixed
        // up too, while one without an array is passed over.
        if (bHasChildArray)
        {
            Schema->FixUpOldAsset(Node, Tree);
        }
    });
    // Raised only after the walk, so the tree still carries its old version while its nodes are
    // being fixed up.
    Schema->UpgradeAssetVersion(Tree);
}

void ResolveIncludes(UOstraGenericTree& Tree)
{
    if (Tree.AreIncludesResolved())
    {
        return;
    }
    // The tree's own nodes, then every node once its includes are linked (each link continues the count).
    int32 OwnCount = 0;
    int32 NodeCount = 0;
    if (const UOstraGenericTreeSchema* Schema = Tree.GetSchema())
    {
        // Includes are collected first and linked after the walk, so OwnCount is complete before
        // the first link continues from it. The stored pointers require that linking does not move
        // the nodes they point to.
        std::vector<FInstancedStruct*> IncludeNodes;
        WalkBreadthFirst(*Schema, Tree, [&](FInstancedStruct& Node, bool) {
            ++OwnCount;
            if (Schema->IsIncludeNode(Node))
            {
                IncludeNodes.push_back(&Node);
            }
        });
        NodeCount = OwnCount;
        for (FInstancedStruct* IncludeNode : IncludeNodes)
        {
            UOstraGenericTree* Included = Schema->GetIncludedTree(*IncludeNode);
            if (!Included)
            {
                QS_LOG(LogOstraGenericTree, Warning, "ResolveIncludes: the include %s of %s names no tree; not linked",
                       DescribeNode(*Schema, *IncludeNode).c_str(), Tree.GetPathName().c_str());
                continue;
            }
            const UOstraGenericTreeSchema* IncludedSchema = Included->GetSchema();
            if (!IncludedSchema)
            {
                QS_LOG(LogOstraGenericTree, Warning, "ResolveIncludes: %s, included by %s of %s, has no schema; not linked",
                       Included->GetPathName().c_str(), DescribeNode(*Schema, *IncludeNode).c_str(), Tree.GetPathName().c_str());
                continue;
            }
            // The included tree is brought up to date with its own schema before its nodes are
            // linked into this one.
            if (!IncludedSchema->IsAssetVersionCurrent(*Included))
            {
                UpgradeOldAsset(*Included);
            }
            Schema->LinkIncludedTree(*IncludeNode, NodeCount, Tree);
        }
    }
    // Set even when some includes were skipped, so a later call does not try them again. It
    // precedes the broadcast, so a listener that calls ResolveIncludes for this tree returns at
    // once.
    Tree.MarkIncludesResolved();
    if (Tree.IsRefused())
    {
        // Its document names it; a tree made in memory has none and goes by its path.
        const FString File = FAssetRegistry::Get().GetFilename(Tree.GetOutermost()->GetName());
        QS_LOG(LogOstraGenericTree, Error, "%s: the tree is refused: %s", File.empty() ? Tree.GetPathName().c_str() : File.c_str(), Tree.GetRefusal().c_str());
        return;
    }
    // With 5 own nodes and includes that place 3 more, listeners receive 8 and 3. A tree without a
    // schema is announced with 0 and 0.
    OnTreeFinalized().Broadcast(Tree, NodeCount, NodeCount - OwnCount);
}

TMulticastDelegate<void(const UOstraGenericTree&, int32, int32)>& OnTreeFinalized()
{
    static TMulticastDelegate<void(const UOstraGenericTree&, int32, int32)> Finalized;
    return Finalized;
}

void RegisterNodes(const UOstraGenericTreeSchema& Schema, FInstancedStruct& Node, const FInstancedStruct* Parent, UOstraGenericTree& Tree)
{
    const FOstraGenericTreeNodeLinks Links = Schema.RegisterNodeWithParent(Node, Parent, Tree);
    // An include without a tree has been registered itself by now, but there is nothing below it
    // to descend into.
    if (Links.bInclude && !Links.IncludedTree)
    {
        return;
    }
    if (Links.Content)
    {
        // Ownership changes at each include: if A includes B and B includes C, C's roots are owned
        // by C. Their parent is still the include node in B, and the schema stays the one passed
        // in for A.
        UOstraGenericTree& Owner = Links.bInclude ? *Links.IncludedTree : Tree;
        for (FInstancedStruct& Content : *Links.Content)
        {
            RegisterNodes(Schema, Content, &Node, Owner);
        }
    }
}

FInstancedStruct* FindNode(UOstraGenericTree& Tree, int32 Id, const FGuid& Guid, std::vector<FInstancedStruct>* Nodes)
{
    const UOstraGenericTreeSchema* Schema = Tree.GetSchema();
    if (!Schema)
    {
        return nullptr;
    }
    return Schema->FindNodeIn(Nodes ? *Nodes : Tree.RootNodes, Id, Guid);
}

bool IsDataPath(std::string_view PathText)
{
    // The dot is part of the prefix: "data.Speed" matches, "Database" does not.
    return QS::StartsWith(PathText, "Data.", true);
}

bool RebindDataPath(FInstancedStruct& NodeCopy, std::string_view PathText, FPropertyPath& OutPath, const FPropertyType*& OutType)
{
    if (!IsDataPath(PathText) || !NodeCopy.IsValid())
    {
        return false;
    }
    // Resolved in a local first, so a failure leaves the caller's previous path and type
    // untouched.
    FPropertyPath Path(PathText);
    const FPropertyPathResolution Resolved = Path.Resolve(NodeCopy.GetScriptStruct(), NodeCopy.GetMutableMemory());
    if (!Resolved.IsValid())
    {
        return false;
    }
    OutPath = std::move(Path);
    OutType = Resolved.Type;
    return true;
}
} // namespace OstraGenericTree
