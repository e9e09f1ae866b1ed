#pragma once
// How a generic tree's nodes are read. A schema is used through its class default object: the tree names the class,
// and readers ask that object about the tree and its nodes. A node is passed as the instanced structure that holds
// it. Node queries on a node of another type answer neutrally (none, false, -1, zero, black) and setters do nothing.
// Game thread only.
#include "Object/Object.h"
#include "OstraGenericTree.h"

#include <vector>

struct FOstraAI_HookData;
struct FOstraAI_Include_Override;

QS_DECLARE_LOG_CATEGORY(LogOstraGenericTree);

// What the walks over a tree read of one node, answered at once: its identity and where its content lies (an include
// node's copy of the included roots, owned by the included tree, else its children).
struct FOstraGenericTreeNodeLinks
{
    int32 Id = -1;
    FGuid Guid;
    bool bInclude = false;
    UOstraGenericTree* IncludedTree = nullptr;
    std::vector<FInstancedStruct>* Content = nullptr;
};

class UOstraGenericTreeSchema : public UObject
{
    QS_CLASS(UOstraGenericTreeSchema, UObject)
public:
    // --- what every concrete schema answers for its own node type ---
    // The node's own hook record (a node attached at a hook point), or none.
    virtual const FOstraAI_HookData* GetHookData(const FInstancedStruct& Node) const = 0;
    // The hook records and overrides that an include node carries for the tree it includes; none for other nodes.
    virtual const std::vector<FOstraAI_HookData>* GetIncludedHookData(const FInstancedStruct& Node) const = 0;
    virtual std::vector<FOstraAI_HookData>* GetMutableIncludedHookData(FInstancedStruct& Node) const = 0;
    virtual const std::vector<FOstraAI_Include_Override>* GetIncludedOverrideData(const FInstancedStruct& Node) const = 0;
    virtual std::vector<FOstraAI_Include_Override>* GetMutableIncludedOverrideData(FInstancedStruct& Node) const = 0;
    // The binding records an include node carries for the included tree; none for other nodes.
    virtual std::vector<FOstraGenericTreeBindingData>* GetMutableIncludedBindingData(FInstancedStruct& Node) const = 0;
    // Read from the include type kept in the node: anything but NotIncluded; Overridden; Hooked.
    virtual bool IsNodeIncluded(const FInstancedStruct& Node) const = 0;
    virtual bool IsNodeOverriden(const FInstancedStruct& Node) const = 0;
    virtual bool IsNodeHooked(const FInstancedStruct& Node) const = 0;
    virtual void SetIncludedNodeType(FInstancedStruct& Node, EOstraGenericTreeIncludeType Type) const = 0;
    virtual void SetNodeEnabled(FInstancedStruct& Node, bool bEnabled) const = 0;
    // Parent is none for a root.
    virtual void SetParent(FInstancedStruct& Node, const FInstancedStruct* Parent) const = 0;

    // --- answers with neutral defaults ---
    // Upgrades one node of a tree older than the latest version; false, nothing done, by default.
    virtual bool FixUpOldAsset(FInstancedStruct& Node, UOstraGenericTree& Tree) const { return false; }
    // Raises the tree to the latest version; false when nothing changed.
    virtual bool UpgradeAssetVersion(UOstraGenericTree& Tree) const { return false; }
    virtual bool IsAssetVersionCurrent(const UOstraGenericTree& Tree) const { return true; }
    // The common structure of the tree's node types; none by default.
    virtual const UScriptStruct* GetNodeBaseStruct() const { return nullptr; }
    // The node properties that hold its children (arrays of instanced structures): "Children".
    virtual std::vector<FName> GetChildrenPropertyNames() const;
    virtual void SetNodeId(FInstancedStruct& Node, int32 Id, const FGuid& Guid) const {}
    virtual int32 GetNodeId(const FInstancedStruct& Node) const { return -1; }
    virtual FGuid GetNodeGuid(const FInstancedStruct& Node) const { return FGuid(); }
    virtual bool IsNodeEnabled(const FInstancedStruct& Node) const { return false; }
    virtual std::vector<FInstancedStruct>* GetNodeDecorators(FInstancedStruct& Node) const { return nullptr; }
    virtual FColor GetNodeColor(const FInstancedStruct& Node) const { return FColor{0, 0, 0, 255}; }
    virtual FColor GetNodeSecondaryColor(const FInstancedStruct& Node) const { return FColor{255, 255, 255, 255}; }
    virtual int32 GetAssetVersion(const UOstraGenericTree& Tree) const { return 0; }
    virtual int32 GetLatestAssetVersion() const { return 0; }

    // --- what the preparation walks (neutral for nodes of another type) ---
    // The node's child array, or none.
    virtual std::vector<FInstancedStruct>* GetNodeChildren(FInstancedStruct& Node) const { return nullptr; }
    virtual bool IsIncludeNode(const FInstancedStruct& Node) const { return false; }
    // The tree an include node names; none for other nodes and for an include that names no tree.
    virtual UOstraGenericTree* GetIncludedTree(const FInstancedStruct& Node) const { return nullptr; }
    // The include node's own copy of the included tree's roots.
    virtual std::vector<FInstancedStruct>* GetIncludedRootNodes(FInstancedStruct& Node) const { return nullptr; }
    // Tells the node which tree owns it.
    virtual void RegisterNode(FInstancedStruct& Node, UOstraGenericTree& Tree) const {}
    // Takes the included tree into the include node; InOutNodeCount is the running count of the including tree's
    // nodes, which the link advances by what it takes in.
    virtual void LinkIncludedTree(FInstancedStruct& Node, int32& InOutNodeCount, UOstraGenericTree& Tree) const {}
    // The node's identity and content from the queries above; a schema may answer it with one look at the node,
    // which the node searches and registration walk once per node.
    virtual FOstraGenericTreeNodeLinks GetNodeLinks(FInstancedStruct& Node) const;
    // SetParent, then RegisterNode, then the node's links: registration's step for one node, which a schema may
    // answer with one look at the node.
    virtual FOstraGenericTreeNodeLinks RegisterNodeWithParent(FInstancedStruct& Node, const FInstancedStruct* Parent, UOstraGenericTree& Tree) const;
    // FindNode's search of Nodes and what they hold (OstraGenericTree::FindNodeWith over GetNodeLinks). A schema
    // answers it with FindNodeWith and a reader of its own node types, so that a search makes no call per node.
    virtual FInstancedStruct* FindNodeIn(std::vector<FInstancedStruct>& Nodes, int32 Id, const FGuid& Guid) const;

protected:
    // Open for the concrete schemas; -1 until one gives it a meaning.
    int32 SchemaValue = -1;
};

namespace OstraGenericTree
{
// Whether a node of these links is the one asked for: by its GUID when it has one (a zero GUID in the search matches
// no node by GUID), else by its identifier.
inline bool MatchesNode(const FOstraGenericTreeNodeLinks& Node, int32 Id, const FGuid& Guid)
{
    if (Node.Guid.IsValid())
    {
        return Guid.IsValid() && Node.Guid == Guid;
    }
    return Node.Id == Id;
}

// The node search over Nodes with a reader answering a node's links: siblings from the last to the first, each one's
// content (an include's copy of the included roots, else its children) before the sibling before it. Pass the reader
// as a lambda: through a function pointer it is not inlined, and the search pays a call per node again.
template <typename FReadLinks>
FInstancedStruct* FindNodeWith(std::vector<FInstancedStruct>& Nodes, int32 Id, const FGuid& Guid, const FReadLinks& ReadLinks)
{
    for (size_t Index = Nodes.size(); Index-- > 0;)
    {
        FInstancedStruct& Node = Nodes[Index];
        const FOstraGenericTreeNodeLinks Links = ReadLinks(Node);
        if (MatchesNode(Links, Id, Guid))
        {
            return &Node;
        }
        if (Links.Content)
        {
            if (FInstancedStruct* Found = FindNodeWith(*Links.Content, Id, Guid, ReadLinks))
            {
                return Found;
            }
        }
    }
    return nullptr;
}
} // namespace OstraGenericTree

// Whether the decorator's text should be black (on a light colour) rather than white.
FColor OstraGenericTreeTextColorFor(const FColor& Background);
