/*
 * Lets generic tree code work on logic nodes that are stored as type-erased FInstancedStruct
 * entries. The accessors cast with AsNode first and give a neutral answer, such as null, false or
 * -1, when the entry holds no logic node. Old assets are brought up to date in two steps:
 * FixUpOldAsset reads the tree's version for each node, so UpgradeAssetVersion, which overwrites
 * that version, has to come after it. Property access by path goes straight into the node's
 * memory.
 */
#include "LogicTree/OstraAILogicTreeSchema.h"

#include "LogicTree/Nodes/OstraAILogicNode_Alias.h"
#include "LogicTree/Nodes/OstraAILogicNode_Include.h"
#include "LogicTree/OstraAILogicNodeDecorator.h"
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "Object/ClassRegistration.h"
#include "Object/PropertyPath.h"

QS_IMPLEMENT_CLASS(UOstraAILogicTreeSchema, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAILogicTree_BlueprintFunctionLibrary, "OstraAI")

FOstraAILogicNode* UOstraAILogicTreeSchema::AsNode(FInstancedStruct& Node) { return Node.GetMutablePtr<FOstraAILogicNode>(); }
const FOstraAILogicNode* UOstraAILogicTreeSchema::AsNode(const FInstancedStruct& Node) { return Node.GetPtr<FOstraAILogicNode>(); }

// The pointer leads into the node itself, so it is good only while the entry stays in place and
// keeps its struct.
const FOstraAI_HookData* UOstraAILogicTreeSchema::GetHookData(const FInstancedStruct& Node) const
{
    const FOstraAILogicNode* Logic = AsNode(Node);
    return Logic ? &Logic->Hook : nullptr;
}

const std::vector<FOstraAI_HookData>* UOstraAILogicTreeSchema::GetIncludedHookData(const FInstancedStruct& Node) const
{
    // The cast only lets both forms share one lookup; the caller still gets a const result.
    return GetMutableIncludedHookData(const_cast<FInstancedStruct&>(Node));
}

std::vector<FOstraAI_HookData>* UOstraAILogicTreeSchema::GetMutableIncludedHookData(FInstancedStruct& Node) const
{
    FOstraAILogicNode* Logic = AsNode(Node);
    return Logic ? Logic->GetIncludedHookData() : nullptr;
}

const std::vector<FOstraAI_Include_Override>* UOstraAILogicTreeSchema::GetIncludedOverrideData(const FInstancedStruct& Node) const
{
    return GetMutableIncludedOverrideData(const_cast<FInstancedStruct&>(Node));
}

std::vector<FOstraAI_Include_Override>* UOstraAILogicTreeSchema::GetMutableIncludedOverrideData(FInstancedStruct& Node) const
{
    FOstraAILogicNode* Logic = AsNode(Node);
    return Logic ? Logic->GetIncludedOverrideData() : nullptr;
}

std::vector<FOstraGenericTreeBindingData>* UOstraAILogicTreeSchema::GetMutableIncludedBindingData(FInstancedStruct& Node) const
{
    FOstraAILogicNode* Logic = AsNode(Node);
    return Logic ? Logic->GetIncludedBindingData() : nullptr;
}

bool UOstraAILogicTreeSchema::IsNodeIncluded(const FInstancedStruct& Node) const
{
    const FOstraAILogicNode* Logic = AsNode(Node);
    // Any state but NotIncluded counts, so overridden and hooked nodes are included nodes too.
    return Logic && Logic->IncludedNodeType != EOstraGenericTreeIncludedNodeType::NotIncluded;
}

bool UOstraAILogicTreeSchema::IsNodeOverriden(const FInstancedStruct& Node) const
{
    const FOstraAILogicNode* Logic = AsNode(Node);
    return Logic && Logic->IncludedNodeType == EOstraGenericTreeIncludedNodeType::Overridden;
}

bool UOstraAILogicTreeSchema::IsNodeHooked(const FInstancedStruct& Node) const
{
    const FOstraAILogicNode* Logic = AsNode(Node);
    return Logic && Logic->IncludedNodeType == EOstraGenericTreeIncludedNodeType::Hooked;
}

void UOstraAILogicTreeSchema::SetIncludedNodeType(FInstancedStruct& Node, EOstraGenericTreeIncludeType Type) const
{
    if (FOstraAILogicNode* Logic = AsNode(Node))
        Logic->IncludedNodeType = Type;
}

void UOstraAILogicTreeSchema::SetNodeEnabled(FInstancedStruct& Node, bool bEnabled) const
{
    if (FOstraAILogicNode* Logic = AsNode(Node))
        Logic->bEnabled = bEnabled;
}

// A null Parent, or one that holds no logic node, makes this node a root. The raw pointer is what
// queries climb, so it has to be set again whenever the parent's entry moves in memory, for
// example when its array grows.
void UOstraAILogicTreeSchema::SetParent(FInstancedStruct& Node, const FInstancedStruct* Parent) const
{
    if (FOstraAILogicNode* Logic = AsNode(Node))
        Logic->Parent = Parent ? AsNode(*Parent) : nullptr;
}

// Has the node record its walk facts, the flags that tree queries read through HasWalkFact to
// recognise filters, operators, links and includes.
void UOstraAILogicTreeSchema::RegisterNode(FInstancedStruct& Node, UOstraGenericTree& Tree) const
{
    if (FOstraAILogicNode* Logic = AsNode(Node))
        Logic->RecordWalkFacts();
}

// Returns true only if a decorator was replaced; changes made by UpgradeData or FixUpForVersion do
// not show in the result.
bool UOstraAILogicTreeSchema::FixUpOldAsset(FInstancedStruct& Node, UOstraGenericTree& Tree) const
{
    FOstraAILogicNode* Logic = AsNode(Node);
    if (!Logic)
    {
        return false;
    }
    const int32 Version = Tree.AssetVersion;
    bool bReplaced = false;
    for (FInstancedStruct& Entry : Logic->Decorators)
    {
        // The struct is compared exactly, so a type derived from the coroutine decorator is not
        // replaced and goes through UpgradeData instead.
        const FOstraAILogicNodeDecorator_Coroutine* Coroutine =
            Entry.GetScriptStruct() == FOstraAILogicNodeDecorator_Coroutine::StaticStruct() ? Entry.GetPtr<FOstraAILogicNodeDecorator_Coroutine>() : nullptr;
        // In assets below the current version, a coroutine decorator that is marked main or named
        // MAIN_Freezer gives way to a behavior inject named Default.
        if (Version < CurrentAssetVersion && Coroutine && (Coroutine->bMain || Coroutine->Name == FName("MAIN_Freezer")))
        {
            FOstraAILogicNodeDecorator_BehaviorInject Inject;
            Inject.Name = "Default";
            // Overwrites the entry in place, which keeps its position among the decorators.
            // Coroutine pointed into the old contents and must not be read after this.
            Entry = FInstancedStruct::Make(Inject);
            bReplaced = true;
        }
        else if (FOstraAILogicNodeDecorator* Decorator = Entry.GetMutablePtr<FOstraAILogicNodeDecorator>())
        {
            Decorator->UpgradeData(Version);
        }
    }
    // Runs after the loop, so the node's own fix-up sees the decorators already replaced and
    // upgraded.
    Logic->FixUpForVersion(Version);
    return bReplaced;
}

bool UOstraAILogicTreeSchema::UpgradeAssetVersion(UOstraGenericTree& Tree) const
{
    // Versions up to 2 are raised to the current one and reported as upgraded; from 3 on the tree
    // is left as it is.
    if (Tree.AssetVersion > 2)
    {
        return false;
    }
    Tree.AssetVersion = CurrentAssetVersion;
    return true;
}

const UScriptStruct* UOstraAILogicTreeSchema::GetNodeBaseStruct() const { return FOstraAILogicNode::StaticStruct(); }

// The number is kept unsigned in the handle, and GetNodeId casts it back to signed.
void UOstraAILogicTreeSchema::SetNodeId(FInstancedStruct& Node, int32 Id, const FGuid& Guid) const
{
    if (FOstraAILogicNode* Logic = AsNode(Node))
        Logic->Id = FOstraAINodeHandle{uint32(Id), Guid};
}

int32 UOstraAILogicTreeSchema::GetNodeId(const FInstancedStruct& Node) const
{
    const FOstraAILogicNode* Logic = AsNode(Node);
    // -1 stands for an entry without a logic node.
    return Logic ? int32(Logic->Id.Id) : -1;
}

FGuid UOstraAILogicTreeSchema::GetNodeGuid(const FInstancedStruct& Node) const
{
    const FOstraAILogicNode* Logic = AsNode(Node);
    return Logic ? Logic->Id.Guid : FGuid();
}

bool UOstraAILogicTreeSchema::IsNodeEnabled(const FInstancedStruct& Node) const
{
    const FOstraAILogicNode* Logic = AsNode(Node);
    return Logic && Logic->bEnabled;
}

std::vector<FInstancedStruct>* UOstraAILogicTreeSchema::GetNodeDecorators(FInstancedStruct& Node) const
{
    FOstraAILogicNode* Logic = AsNode(Node);
    // Null means the entry is not a logic node; a node without decorators gives an empty list
    // instead.
    return Logic ? &Logic->Decorators : nullptr;
}

FColor UOstraAILogicTreeSchema::GetNodeColor(const FInstancedStruct& Node) const
{
    const FOstraAILogicNode* Logic = AsNode(Node);
    // Opaque black is the fallback for an entry without a logic node.
    return Logic ? Logic->GetBackgroundColor() : FColor{0, 0, 0, 255};
}

FColor UOstraAILogicTreeSchema::GetNodeSecondaryColor(const FInstancedStruct& Node) const
{
    const FOstraAILogicNode* Logic = AsNode(Node);
    return Logic ? Logic->GetTextColor() : FColor{0, 0, 0, 255};
}

std::vector<FInstancedStruct>* UOstraAILogicTreeSchema::GetNodeChildren(FInstancedStruct& Node) const
{
    FOstraAILogicNode* Logic = AsNode(Node);
    // Asks the node through GetChildrenArray instead of taking its Children member, as the query
    // walk does.
    return Logic ? &Logic->GetChildrenArray() : nullptr;
}

bool UOstraAILogicTreeSchema::IsIncludeNode(const FInstancedStruct& Node) const
{
    const FOstraAILogicNode* Logic = AsNode(Node);
    return Logic && Logic->IsInclude();
}

UOstraGenericTree* UOstraAILogicTreeSchema::GetIncludedTree(const FInstancedStruct& Node) const
{
    const FOstraAILogicNode* Logic = AsNode(Node);
    return Logic ? Logic->GetIncludedTree() : nullptr;
}

std::vector<FInstancedStruct>* UOstraAILogicTreeSchema::GetIncludedRootNodes(FInstancedStruct& Node) const
{
    FOstraAILogicNode* Logic = AsNode(Node);
    // Null has two causes here: the entry is not a logic node, or the node has no included roots
    // to offer.
    return Logic ? Logic->GetIncludedRootNodes() : nullptr;
}

// Finalizes the tree behind an include node and carries the caller's node count through it, so
// numbering goes on from where the include left it.
void UOstraAILogicTreeSchema::LinkIncludedTree(FInstancedStruct& Node, int32& InOutNodeCount, UOstraGenericTree& Tree) const
{
    FOstraAILogicNode* Logic = AsNode(Node);
    if (!Logic)
    {
        return;
    }
    // The count goes through an unsigned local, the type FinalizeInclude works with, and is
    // written back afterwards even if the include reports a problem.
    uint32 Counter = uint32(InOutNodeCount);
    Logic->FinalizeInclude(Counter, &Tree, false);
    InOutNodeCount = int32(Counter);
    // Read only after FinalizeInclude has run. A problem text left on the include makes the whole
    // including tree refuse.
    if (const auto* Include = Node.GetPtr<FOstraAILogicNode_Include>(); Include && !Include->FinalizeProblem.empty())
    {
        Tree.Refuse(Include->FinalizeProblem);
    }
}

bool UOstraAILogicTreeSchema::ShouldNotFinalizeNode(const FInstancedStruct& Node) const
{
    const FOstraAILogicNode* Logic = AsNode(Node);
    return Logic && Logic->ShouldNotFinalize();
}

const UScriptStruct* UOstraAILogicTreeSchema::GetNodeInstanceDataType(const FInstancedStruct& Node) const
{
    const FOstraAILogicNode* Logic = AsNode(Node);
    return Logic ? Logic->GetInstanceDataType() : nullptr;
}

bool UOstraAILogicTreeSchema::NodeHasInstanceData(const FInstancedStruct& Node) const
{
    const FOstraAILogicNode* Logic = AsNode(Node);
    return Logic && Logic->HasInstanceData();
}

FName UOstraAILogicTreeSchema::GetNodeName(const FInstancedStruct& Node) const
{
    const FOstraAILogicNode* Logic = AsNode(Node);
    return Logic ? Logic->GetNodeName() : NAME_None;
}

FName UOstraAILogicTreeSchema::GetNodeIconName(const FInstancedStruct& Node) const
{
    const FOstraAILogicNode* Logic = AsNode(Node);
    return Logic ? Logic->GetIconName() : NAME_None;
}

bool UOstraAILogicTreeSchema::IsAliasStruct(const UScriptStruct* Struct) const
{
    // The alias type itself and types derived from it count; a null struct does not.
    return Struct && Struct->IsChildOf(FOstraAILogicNode_Alias::StaticStruct());
}

// Gives an offset only to nodes with a logical operator decorator, and the first one found settles
// it. No value means that the node asks for no offset, which differs from an offset of zeros.
std::optional<std::array<float, 4>> UOstraAILogicTreeSchema::GetNodeOffset(const FInstancedStruct& Node) const
{
    const FOstraAILogicNode* Logic = AsNode(Node);
    if (!Logic)
    {
        return std::nullopt;
    }
    for (const FInstancedStruct& Decorator : Logic->Decorators)
    {
        if (Decorator.GetPtr<FOstraAILogicNodeDecorator_LogicalOperator>())
        {
            return std::array<float, 4>{0.0f, -4.0f, 0.0f, 0.0f};
        }
    }
    return std::nullopt;
}

// Returns the raw address of the property inside the node, or null for an empty path, a path that
// does not resolve or an entry without a logic node. The address carries no type, so the caller
// must know it, and it goes stale when the entry moves or is given another struct.
void* UOstraAILogicTreeSchema::GetPropertyValuePtr(FInstancedStruct& Node, std::string_view PropertyPath) const
{
    if (!AsNode(Node) || PropertyPath.empty())
    {
        return nullptr;
    }
    const FPropertyPathResolution Resolved = FPropertyPath(PropertyPath).Resolve(Node.GetScriptStruct(), Node.GetMutableMemory());
    return Resolved.IsValid() ? Resolved.Value : nullptr;
}

// The result does not tell whether the value was written: null comes back after a successful write
// and after each refusal alike, and only an empty Node is handed back itself.
FInstancedStruct* UOstraAILogicTreeSchema::SetPropertyValue(FInstancedStruct& Node, std::string_view PropertyPath, const void* Source,
                                                            const FPropertyType* SourceType) const
{
    if (!Node.IsValid())
    {
        return &Node;
    }
    if (!AsNode(Node) || !Source || PropertyPath.empty())
    {
        return nullptr;
    }
    const FPropertyPathResolution Resolved = FPropertyPath(PropertyPath).Resolve(Node.GetScriptStruct(), Node.GetMutableMemory());
    // A source that already is the property's own memory is skipped, as there is nothing to copy.
    if (!Resolved.IsValid() || !Resolved.Value || Resolved.Value == Source)
    {
        return nullptr;
    }
    // The write is typed: a source of another type would be copied over the property's bytes.
    if (!SourceType || SourceType->GetTypeName() != Resolved.Type->GetTypeName())
    {
        // Types are compared by name, and a missing source type is refused as well. The path is
        // printed with an explicit length because a string_view need not end in a zero byte.
        OstraAILogicTree::ReportMessagef("[%s] %s: the value for %.*s is a %s, not the property's %s; not written.", "UOstraAILogicTreeSchema::SetPropertyValue",
                                         Node.GetScriptStruct()->GetName().c_str(), int(PropertyPath.size()), PropertyPath.data(),
                                         SourceType ? SourceType->GetTypeName().c_str() : "value of no type", Resolved.Type->GetTypeName().c_str());
        return nullptr;
    }
    Resolved.Type->Copy(Resolved.Value, Source);
    return nullptr;
}

bool UOstraAILogicTree_BlueprintFunctionLibrary::IsValid(const FOstraAINodeHandle& Handle)
{
    // Both halves must be set: a handle with a usable number but no valid Guid is not valid, and
    // neither is the reverse.
    return Handle.Id != FOstraAINodeHandle::InvalidId && Handle.Guid.IsValid();
}
