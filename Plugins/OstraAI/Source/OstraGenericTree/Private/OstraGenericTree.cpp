/*
 * Registers the generic tree classes with the object system and gives the schema its base
 * behaviour. A tree finds its schema through SchemaClass, and the schema turns each node into a
 * set of links that searching and registration both follow.
 */
#include "OstraGenericTree.h"

#include "Core/CustomVersion.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"
#include "OstraGenericTreeSchema.h"
#include "OstraGenericTreeSettings.h"

namespace
{
const FCustomVersionRegistration GRegisterGenericTreeVersion(OstraGenericTreeAssetVersionGuid, 0, "OstraGenericTreeAsset");
}

QS_DEFINE_LOG_CATEGORY(LogOstraGenericTree, Log);

// The resolved flag and the refusal reason are not listed, as they describe the loaded object and
// not its content.
QS_IMPLEMENT_CLASS(UOstraGenericTree, "OstraGenericTree", [](auto& C) {
    QS_PROPERTY(C, AssetVersion);
    QS_PROPERTY(C, RootNodes);
    QS_PROPERTY(C, InstanceDataTemplates);
    QS_PROPERTY(C, InstanceDataIndices);
    QS_PROPERTY(C, BindingData);
    QS_PROPERTY(C, SchemaClass);
});

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraGenericTreeSchema, "OstraGenericTree");

QS_IMPLEMENT_CLASS(UOstraGenericTreeSettings, "OstraGenericTree", [](auto& C) { C.Config("OstraGenericTree"); });

// Trees with the same SchemaClass share this object, so anything particular to one tree has to be
// passed in as an argument.
UOstraGenericTreeSchema* UOstraGenericTree::GetSchema() const
{
    return SchemaClass ? Cast<UOstraGenericTreeSchema>(SchemaClass.Get()->GetDefaultObject()) : nullptr;
}

std::vector<FName> UOstraGenericTreeSchema::GetChildrenPropertyNames() const { return {FName("Children")}; }

FInstancedStruct* UOstraGenericTreeSchema::FindNodeIn(std::vector<FInstancedStruct>& Nodes, int32 Id, const FGuid& Guid) const
{
    return OstraGenericTree::FindNodeWith(Nodes, Id, Guid, [this](FInstancedStruct& Node) { return GetNodeLinks(Node); });
}

FOstraGenericTreeNodeLinks UOstraGenericTreeSchema::GetNodeLinks(FInstancedStruct& Node) const
{
    FOstraGenericTreeNodeLinks Links;
    Links.Id = GetNodeId(Node);
    Links.Guid = GetNodeGuid(Node);
    Links.bInclude = IsIncludeNode(Node);
    // Content is the included tree's roots for an include node and the node's own child array
    // otherwise, so callers descend through one pointer.
    if (Links.bInclude)
    {
        Links.IncludedTree = GetIncludedTree(Node);
        Links.Content = GetIncludedRootNodes(Node);
    }
    else
    {
        Links.Content = GetNodeChildren(Node);
    }
    return Links;
}

FOstraGenericTreeNodeLinks UOstraGenericTreeSchema::RegisterNodeWithParent(FInstancedStruct& Node, const FInstancedStruct* Parent,
                                                                           UOstraGenericTree& Tree) const
{
    // The parent is set before RegisterNode runs, and the links are read last so that they reflect
    // whatever registration changed.
    SetParent(Node, Parent);
    RegisterNode(Node, Tree);
    return GetNodeLinks(Node);
}
