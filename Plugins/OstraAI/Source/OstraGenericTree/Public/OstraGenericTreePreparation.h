#pragma once
// Getting a generic tree ready to run: older nodes upgraded, include nodes resolved once against the trees they
// name, and every node told its parent and its owning tree; and finding a node by identifier or GUID across includes.
// Everything goes through the tree's schema. A tree without a schema, an include node that names no tree and an
// included tree without a schema are reported (LogOstraGenericTree, naming the tree and the node) and skipped; the
// preparation goes on with the rest. Game thread only.
#include "Core/Delegate.h"
#include "Object/PropertyPath.h"
#include "OstraGenericTreeSchema.h"

#include <map>
#include <string_view>

namespace OstraGenericTree
{
// Upgrades when needed, resolves the includes the first time, then registers every node (each call).
void PrepareTree(UOstraGenericTree& Tree);
// Fixes up every node that has a child array, breadth first (included trees are not entered), then raises the
// version; a current tree is not walked.
void UpgradeOldAsset(UOstraGenericTree& Tree);
// Links every include node of the tree with the tree it names; runs once per loaded tree. Then a tree its schema
// refused is logged as an error naming its file and the reason; any other is announced through OnTreeFinalized.
void ResolveIncludes(UOstraGenericTree& Tree);
// Once per loaded tree whose includes were resolved and which was not refused: the tree, its number of nodes once
// finalised, and how many of them its includes placed (the copies of included trees and the nodes hooked into them).
TMulticastDelegate<void(const UOstraGenericTree&, int32 NodeCount, int32 FromIncludes)>& OnTreeFinalized();
// Depth first: parent and owner of the node, then its included roots (owned by the included tree) or its children.
void RegisterNodes(const UOstraGenericTreeSchema& Schema, FInstancedStruct& Node, const FInstancedStruct* Parent, UOstraGenericTree& Tree);
// The node carrying Guid (when Guid is not zero), or a node without a GUID whose identifier is Id. Siblings are
// visited from the last to the first, each one's content before the sibling before it. Nodes defaults to the
// tree's roots. None without a schema or a match.
FInstancedStruct* FindNode(UOstraGenericTree& Tree, int32 Id, const FGuid& Guid, std::vector<FInstancedStruct>* Nodes = nullptr);

// Whether the override path is one of the node's own data ("Data." in any case), which a node copy rebinds.
bool IsDataPath(std::string_view PathText);
// Resolves a "Data." path again against the node copy. False, leaving the outputs, for other paths and for a path
// the copy does not hold.
bool RebindDataPath(FInstancedStruct& NodeCopy, std::string_view PathText, FPropertyPath& OutPath, const FPropertyType*& OutType);
// Rebinds every entry of an override list (path text to a record with a Path and a Type) against the node copy;
// entries that are not "Data." paths are left as they are.
template <typename FOverrideMap>
void RebindDataPaths(FInstancedStruct& NodeCopy, FOverrideMap& OverriddenList)
{
    for (auto& [PathText, Entry] : OverriddenList)
    {
        RebindDataPath(NodeCopy, PathText, Entry.Path, Entry.Type);
    }
}
} // namespace OstraGenericTree
