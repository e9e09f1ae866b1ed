/*
 * Expands an include node into its own copy of the tree it names, adapted to the place where it is
 * included. FinalizeInclude drives the work: it copies the asset's roots, numbers the copies from
 * a counter shared with the caller, carries over instance data, applies overrides around the
 * insertion of hooked nodes, and last translates the asset's bindings to the new ids. Nested
 * includes go through the same method recursively, sharing the counter and a static list of assets
 * that stops cycles. ValidateNode runs this expansion on a scratch copy, while FixUpForVersion
 * works on the source trees instead of the copies.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Include.h"

#include "LogicTree/OstraAILogicTreeReporting.h"
#include "Core/StringUtils.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"
#include "Object/PropertyPath.h"
#include "OstraGenericTree.h"
#include "OstraGenericTreePreparation.h"

#include <algorithm>
#include <deque>

QS_IMPLEMENT_STRUCT(FOstraAI_Include_OverriddenData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Data);
    QS_PROPERTY(S, bUseContainer);
    QS_PROPERTY(S, bInPropertyBag);
    QS_PROPERTY(S, bPropertyBagData);
    QS_PROPERTY(S, bHasPriority);
})
QS_IMPLEMENT_STRUCT(FOstraAI_Include_OverrideData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Overridden);
    QS_PROPERTY(S, OverriddenList);
    QS_PROPERTY(S, BindingOverrideData);
})
QS_IMPLEMENT_STRUCT(FOstraAI_Include_Override, "OstraAI", [](auto& S) { QS_PROPERTY(S, IncludesPath); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Include_Data, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Tree);
    QS_PROPERTY(S, bDoNotFinalize);
    QS_PROPERTY(S, IncludeTreeBindingData);
    QS_PROPERTY(S, RootNodes);
    QS_PROPERTY(S, InstanceDataTemplates);
    QS_PROPERTY(S, InstanceDataIndices);
    QS_PROPERTY(S, BindingData);
    QS_PROPERTY(S, HookedNodes);
    QS_PROPERTY(S, OveriddenParams);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Include, "OstraAI", [](auto& S) { QS_PROPERTY(S, IncludeTree); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_FinalizedInclude, "OstraAI", [](auto& S) { QS_PROPERTY(S, Tree); })

namespace
{
// The assets whose includes are being finalised, outermost first: an include of one of them is a cycle.
std::vector<const UOstraGenericTree*>& AssetsOnTheWayDown()
{
    // One list serves the whole process and carries no lock, so finalisations must not overlap on
    // different threads. It is empty between runs, which is how FinalizeInclude recognises the
    // outermost call.
    static std::vector<const UOstraGenericTree*> Assets;
    return Assets;
}

// Lets callers treat an include like an ordinary parent: its list is the included roots, or
// Children when it offers no root list. Hook insertion relies on this to place nodes directly
// under an include.
std::vector<FInstancedStruct>& ChildListOf(FOstraAILogicNode& Node)
{
    std::vector<FInstancedStruct>* Roots = Node.IsInclude() ? Node.GetIncludedRootNodes() : nullptr;
    return Roots ? *Roots : Node.Children;
}

// Every node of the include's finalised content, breadth first (nested includes are not entered).
std::vector<FOstraAILogicNode*> CollectContent(FOstraAILogicNode_Include& Include)
{
    // The result points into the live lists, so it holds only until one of them is changed or
    // rebuilt. Callers pick their node and drop the rest before anything is inserted.
    std::vector<FOstraAILogicNode*> Nodes;
    std::deque<std::vector<FInstancedStruct>*> Lists{&Include.IncludeTree.RootNodes};
    while (!Lists.empty())
    {
        std::vector<FInstancedStruct>* List = Lists.front();
        Lists.pop_front();
        for (FInstancedStruct& Entry : *List)
        {
            if (FOstraAILogicNode* Node = Entry.GetMutablePtr<FOstraAILogicNode>())
            {
                Nodes.push_back(Node);
                Lists.push_back(&Node->Children);
            }
        }
    }
    return Nodes;
}

// The include that a chain of nested include GUIDs leads to from Start (Start itself for an empty chain), or null.
FOstraAILogicNode_Include* FollowIncludesPath(FOstraAILogicNode_Include& Start, const std::vector<FGuid>& Path)
{
    // Each step searches only the include reached so far, so the GUIDs must follow the nesting:
    // for {A, B}, A has to be in Start's content and B in A's. A node with the right GUID that is
    // no include does not count.
    FOstraAILogicNode_Include* Inside = &Start;
    for (const FGuid& Step : Path)
    {
        FOstraAILogicNode_Include* Next = nullptr;
        for (FOstraAILogicNode* Candidate : CollectContent(*Inside))
        {
            if (Candidate->IsA<FOstraAILogicNode_Include>() && Candidate->Id.Guid == Step)
            {
                Next = static_cast<FOstraAILogicNode_Include*>(Candidate);
                break;
            }
        }
        Inside = Next;
        if (!Inside)
        {
            return nullptr;
        }
    }
    return Inside;
}

// Stays on Include's own level, unlike FindIncludedNode, which descends into nested includes.
// Overrides reach deeper nodes through their path, so a GUID that also occurs in a nested include
// is not picked up here.
FOstraAILogicNode* FindInContent(FOstraAILogicNode_Include& Include, const FGuid& Guid)
{
    if (!Guid.IsValid())
    {
        return nullptr;
    }
    for (FOstraAILogicNode* Node : CollectContent(Include))
    {
        if (Node->Id.Guid == Guid)
        {
            return Node;
        }
    }
    return nullptr;
}

// An override key without its "Data." or "InstanceData." prefix, and whether it addresses the instance data.
std::pair<std::string_view, bool> SplitOverridePath(std::string_view Key)
{
    // "Data." is tested first because both prefixes may stand together: "Data.InstanceData.Speed"
    // gives "Speed" and true, "Data.Tree" gives "Tree" and false. The returned view points into
    // the caller's key, which must outlive it.
    if (QS::StartsWith(Key, "Data.", false))
    {
        Key.remove_prefix(5);
    }
    if (QS::StartsWith(Key, "InstanceData.", false))
    {
        Key.remove_prefix(13);
        return {Key, true};
    }
    return {Key, false};
}

// Gives a property's value as text so that ApplyNodeOverrides can compare it before and after an
// assignment. A path that does not resolve gives no value both times, which counts as unchanged.
std::optional<FString> ReadPropertyText(const UScriptStruct* Struct, void* Memory, std::string_view Path)
{
    const FPropertyPathResolution Resolved = FPropertyPath(Path).Resolve(Struct, Memory);
    if (!Resolved.IsValid() || !Resolved.Type || !Resolved.Value)
    {
        return std::nullopt;
    }
    FString Text;
    Resolved.Type->ExportText(Text, Resolved.Value);
    return Text;
}

// An include searches its source or its finalised content, as bSearchSource asks; other nodes use
// their own search and ignore both flags. FindIncludedNode and this function call each other to
// get through nested includes.
const FOstraAILogicNode* FindGuidIn(const FOstraAILogicNode& Node, const FGuid& Guid, bool bSearchSource, bool bSkipSelf)
{
    if (Node.IsA<FOstraAILogicNode_Include>())
    {
        return static_cast<const FOstraAILogicNode_Include&>(Node).FindIncludedNode(Guid, bSearchSource, bSkipSelf);
    }
    return Node.FindNodeByGuid(Guid);
}

// Walks through ChildListOf, so the content of nested includes is converted as well. Once
// converted, these nodes count as ordinary ones when an enclosing include works out the position
// of a Fixed hook.
void TurnHookedIntoIncluded(std::vector<FInstancedStruct>& List)
{
    for (FInstancedStruct& Entry : List)
    {
        if (FOstraAILogicNode* Node = Entry.GetMutablePtr<FOstraAILogicNode>())
        {
            if (Node->IncludedNodeType == EOstraGenericTreeIncludedNodeType::Hooked)
            {
                Node->IncludedNodeType = EOstraGenericTreeIncludedNodeType::Included;
            }
            TurnHookedIntoIncluded(ChildListOf(*Node));
        }
    }
}
} // namespace

FString FOstraAILogicNode_Include::GetLabel() const
{
    FString Label = "Include Tree: " + (IncludeTree.Tree ? IncludeTree.Tree->GetName() : FString("None"));
    if (IncludeTree.bDoNotFinalize)
    {
        Label += " [DO NOT FINALIZE]";
    }
    return Label;
}

FString FOstraAILogicNode_FinalizedInclude::GetLabel() const
{
    return Tree ? "Finalized Include: " + Tree->GetName() : FString("Finalized Include: Tree not set!");
}

// An include is expected to have content after finalising, so an empty one is reported on each
// call. The chain of labels, outermost first and joined as "A > B > C", is built only when a
// context is given; without one the report ends in an empty path.
int32 FOstraAILogicNode_Include::GetNumChildren(const FOstraAILogicTree_ExecutionContext* Context) const
{
    if (IncludeTree.RootNodes.empty())
    {
        FString Path;
        if (Context)
        {
            std::vector<FString> Labels;
            for (const FOstraAILogicNode* Node = this; Node; Node = Node->Parent)
            {
                Labels.insert(Labels.begin(), Node->GetLabel());
            }
            for (size_t I = 0; I < Labels.size(); ++I)
            {
                Path += (I ? " > " : "") + Labels[I];
            }
        }
        OstraAILogicTree::ReportMessagef("Detected include without children: %s | %s", GetLabel().c_str(), Path.c_str());
        return 0;
    }
    return int32(IncludeTree.RootNodes.size());
}

// Searches depth first and returns the first match, comparing each entry before descending into
// it. bSkipSelf keeps the include itself from matching; it is handed on to nested includes, but
// those were already compared by their parent's loop and can still be found.
const FOstraAILogicNode* FOstraAILogicNode_Include::FindIncludedNode(const FGuid& Guid, bool bSearchSource, bool bSkipSelf) const
{
    if (!Guid.IsValid())
    {
        return nullptr;
    }
    if (Id.Guid == Guid && !bSkipSelf)
    {
        return this;
    }
    std::vector<const FInstancedStruct*> Candidates;
    // The source search reads the asset's roots and the nodes stored in the hooks, so it works
    // without finalised content. The other branch sees the copies, including hooks already
    // inserted and ids already renumbered.
    if (bSearchSource)
    {
        if (IncludeTree.Tree)
        {
            for (const FInstancedStruct& Root : IncludeTree.Tree->RootNodes)
                Candidates.push_back(&Root);
        }
        for (const FOstraAI_HookData& Hook : IncludeTree.HookedNodes)
            Candidates.push_back(&Hook.Data);
    }
    else
    {
        for (const FInstancedStruct& Root : IncludeTree.RootNodes)
            Candidates.push_back(&Root);
    }
    for (const FInstancedStruct* Entry : Candidates)
    {
        const FOstraAILogicNode* Node = Entry->GetPtr<FOstraAILogicNode>();
        if (!Node)
        {
            continue;
        }
        if (Node->Id.Guid == Guid)
        {
            return Node;
        }
        if (const FOstraAILogicNode* Found = FindGuidIn(*Node, Guid, bSearchSource, bSkipSelf))
        {
            return Found;
        }
    }
    return nullptr;
}

// Rebuilds the content from the asset on each call, so it can run again after an override has
// changed the tree. InOutCounter is the next free id and only grows: ids of replaced content are
// not handed out again, and gaps are normal. OwningTree serves only the resave check and the cycle
// list; null skips both.
void FOstraAILogicNode_Include::FinalizeInclude(uint32& InOutCounter, const UOstraGenericTree* OwningTree, bool bSilent)
{
    static constexpr const char* Function = "FOstraAILogicNode_Include::FinalizeInclude";
    if (!Children.empty() && OwningTree)
    {
        OstraAILogicTree::ReportMessagef("%s Logic Generic Tree needs to be resaved!", OwningTree->GetName().c_str());
        Children.clear();
    }
    std::vector<const UOstraGenericTree*>& Path = AssetsOnTheWayDown();
    const bool bOutermost = Path.empty();
    // The owner counts as being finalised too. With owner A on the list, an include of A is
    // refused at once; without it, A would be expanded one level before the repetition showed.
    if (bOutermost && OwningTree)
    {
        Path.push_back(OwningTree);
    }
    // Restores the list on every exit, the early return included: the outermost call empties it, a
    // nested one cuts it back to the length it found. So two sibling includes of one asset do not
    // clash; only an asset met again on its own way down is a cycle.
    struct FPathScope
    {
        std::vector<const UOstraGenericTree*>& Path;
        size_t Size;
        ~FPathScope() { Path.resize(Size); }
    } Restore{Path, bOutermost ? 0 : Path.size()};

    // An empty text means no problem so far. The first problem met, here or in a nested include,
    // is the one that stays.
    FinalizeProblem.clear();
    const UOstraGenericTree* Asset = IncludeTree.Tree;
    if (Asset && std::find(Path.begin(), Path.end(), Asset) != Path.end())
    {
        OstraAILogicTree::ReportMessagef("[%s] %s includes %s, which is already being finalised above it: the include is left without a tree.", Function,
                                         Path.back()->GetName().c_str(), Asset->GetName().c_str());
        FinalizeProblem = QS::Printf("%s includes %s, which includes it in turn (an include cycle)", Path.back()->GetName().c_str(), Asset->GetName().c_str());
        Asset = nullptr;
    }
    // Earlier results go before the check for a usable asset, so a missing tree or a cycle leaves
    // the include empty instead of showing old content, and a repeated run adds nothing twice.
    IncludeTree.RootNodes.clear();
    IncludeTree.InstanceDataTemplates.clear();
    IncludeTree.InstanceDataIndices.clear();
    IncludeTree.BindingData.clear();
    if (!Asset)
    {
        if (!IncludeTree.Tree)
        {
            OstraAILogicTree::ReportMessagef("Include Node (%s) has no include specified!", Id.Guid.ToString().c_str());
        }
        IdRemap.clear();
        return;
    }
    Path.push_back(Asset);

    // Has to come before the roots are copied: FinalizeIncludedNode reads priority values from
    // OverriddenList, where older entries arrive only through this call.
    PrepareOverrides();
    // Assigned before the roots are finalised because hooks of nested includes append their
    // instance data to the enclosing include's list. Assigning later would drop those entries;
    // this way they follow the asset's templates, whose indices stay valid.
    IncludeTree.InstanceDataTemplates = Asset->InstanceDataTemplates;
    for (const FInstancedStruct& Root : Asset->RootNodes)
    {
        FInstancedStruct& Copy = IncludeTree.RootNodes.emplace_back(Root);
        FinalizeIncludedNode(Copy, InOutCounter, this);
    }
    // Only the key changes, not the template index. If the asset maps node 4 to template 2 and the
    // copy of node 4 got id 17, the entry becomes 17 to 2.
    for (const auto& [AssetId, TemplateIndex] : Asset->InstanceDataIndices)
    {
        const auto Remapped = IdRemap.find(AssetId);
        if (Remapped == IdRemap.end())
        {
            OstraAILogicTree::ReportMessagef("[%s] %s: instance data of node %u skipped, the asset has no such node.", Function, Asset->GetName().c_str(), AssetId);
            continue;
        }
        IncludeTree.InstanceDataIndices[Remapped->second] = TemplateIndex;
    }
    // Pass 0 covers nodes that come from the asset. It runs before the hooks so that an include
    // whose tree is changed by an override has its new content by the time hooks look for anchors
    // in it.
    ApplyOverridePass(0, InOutCounter, bSilent);
    // Runs from last to first so that hooks after the same anchor, or with the same fixed
    // position, end in list order: inserting C, B, A at one index yields A, B, C.
    for (size_t I = IncludeTree.HookedNodes.size(); I-- > 0;)
    {
        InsertHook(IncludeTree.HookedNodes[I], InOutCounter);
    }
    // Pass 1 covers the hooked nodes and whatever lies inside hooked includes, none of which
    // existed during pass 0.
    ApplyOverridePass(1, InOutCounter, bSilent);
    // Only an include that is itself part of another one does this. In the outermost include,
    // hooked nodes keep their mark.
    if (IncludedNodeType != EOstraGenericTreeIncludedNodeType::NotIncluded)
    {
        TurnHookedIntoIncluded(IncludeTree.RootNodes);
    }
    // Target and sources are both translated through IdRemap, which knows only this asset's own
    // nodes. A binding without a known target is dropped, while one with an unknown source is kept
    // and loses just that index.
    for (const FOstraGenericTreeBindingData& Binding : Asset->BindingData)
    {
        const auto Target = IdRemap.find(Binding.TargetIndex);
        if (Target == IdRemap.end())
        {
            OstraAILogicTree::ReportMessagef("[%s] %s: bindings of node %u skipped, the asset has no such node.", Function, Asset->GetName().c_str(),
                                             Binding.TargetIndex);
            continue;
        }
        FOstraGenericTreeBindingData Copy = Binding;
        Copy.TargetIndex = Target->second;
        bool bSourcesKnown = true;
        for (FOstraGenericTreeBindingInfo& Property : Copy.Properties)
        {
            const auto Source = IdRemap.find(Property.SourceIndex);
            if (Source == IdRemap.end())
            {
                // An unknown source keeps no index rather than one of another node.
                bSourcesKnown = bSourcesKnown && Property.SourceIndex == 0xFFFFFFFFu;
                Property.SourceIndex = 0xFFFFFFFFu;
                continue;
            }
            Property.SourceIndex = Source->second;
        }
        if (!bSourcesKnown)
        {
            OstraAILogicTree::ReportMessagef("[%s] %s: a binding source of node %u names no node of the asset; it is left without index.", Function,
                                             Asset->GetName().c_str(), Binding.TargetIndex);
        }
        IncludeTree.BindingData.push_back(std::move(Copy));
    }
    // The map is valid for one run only. Entries left behind would let a later run translate ids
    // that its asset does not have.
    IdRemap.clear();
}

// Numbers a copied node, then its included content, then its children. With the counter at 5, an
// include gets 5 and its content starts at 6. A root has the include itself as parent, which is
// also where the upward walk below stops.
void FOstraAILogicNode_Include::FinalizeIncludedNode(FInstancedStruct& Entry, uint32& InOutCounter, const FOstraAILogicNode* NewParent)
{
    FOstraAILogicNode* Node = Entry.GetMutablePtr<FOstraAILogicNode>();
    if (!Node)
    {
        return;
    }
    if (Node->IsInclude())
    {
        // Priority values addressed to the nested include (its tree above all) hold before it is expanded.
        std::vector<FGuid> Path;
        // Builds the chain of includes between this one and the node, outermost first, in the form
        // that IncludesPath uses. For a node directly in this include's content it is empty.
        for (const FOstraAILogicNode* Up = NewParent; Up && Up != this; Up = Up->Parent)
        {
            if (Up->IsA<FOstraAILogicNode_Include>())
                Path.insert(Path.begin(), Up->Id.Guid);
        }
        for (const FOstraAI_Include_Override& Entry : IncludeTree.OveriddenParams)
        {
            const auto Found = Entry.IncludesPath == Path ? Entry.MapToOverrides.find(Node->Id.Guid) : Entry.MapToOverrides.end();
            if (Found == Entry.MapToOverrides.end())
                continue;
            for (const auto& [Key, Value] : Found->second.OverriddenList)
            {
                const auto [PropertyPath, bInstanceData] = SplitOverridePath(Key);
                // Instance data keys are left for ApplyNodeOverrides, because the memory passed
                // here is the node itself and holds no instance data. Values without priority wait
                // for the later passes too.
                if (Value.bHasPriority && !bInstanceData)
                    Node->AssignPropertyOverride(Value, PropertyPath, 0, Node->GetScriptStruct(), Node, false);
            }
        }
    }
    // The old id has to be recorded before it is overwritten; instance data and bindings of the
    // asset still refer to it.
    IdRemap[Node->Id.Id] = InOutCounter;
    Node->Id.Id = InOutCounter++;
    Node->IncludedNodeType = EOstraGenericTreeIncludedNodeType::Included;
    Node->Parent = NewParent;
    if (Node->IsInclude())
    {
        // Parent and IncludedNodeType must be set by now. The nested include's hooks climb Parent
        // to find who holds their instance data, and it converts its Hooked nodes only if it is
        // not marked NotIncluded.
        Node->FinalizeInclude(InOutCounter, Node->GetIncludedTree(), true);
        KeepFirstProblemOf(*Node);
    }
    for (FInstancedStruct& Child : Node->Children)
    {
        FinalizeIncludedNode(Child, InOutCounter, Node);
    }
}

// Resolves the node a hook refers to. Without a LinkedGuid the anchor is the include that
// IncludesPath leads to, or this one when the path is empty; null means that the path or the node
// was not found. The content must be finalised first, as only the copies are searched.
FOstraAILogicNode* FOstraAILogicNode_Include::FindHookAnchor(const FOstraAI_HookData& Hook)
{
    FOstraAILogicNode* Anchor = nullptr;
    if (!Hook.IncludesPath.empty())
    {
        if (FOstraAILogicNode_Include* Inside = FollowIncludesPath(*this, Hook.IncludesPath))
        {
            Anchor = Hook.LinkedGuid.IsValid()
                         ? const_cast<FOstraAILogicNode*>(Inside->FindIncludedNode(Hook.LinkedGuid, false, Hook.Version != EHookVersion::Base))
                         : Inside;
        }
    }
    else if (!Hook.LinkedGuid.IsValid())
    {
        Anchor = this;
    }
    else
    {
        // Hooks up to IncludePathFix may name this include by its own GUID; later versions match
        // only its content. On the branch with a path, only Base hooks may match the include
        // itself.
        Anchor = const_cast<FOstraAILogicNode*>(FindIncludedNode(Hook.LinkedGuid, false, Hook.Version > EHookVersion::IncludePathFix));
    }
    return Anchor;
}

// Places one hooked node as a child of its anchor (Fixed) or beside it (other types). A missing
// anchor or a hook without a node is recorded in FinalizeProblem, and the remaining hooks are
// still processed.
void FOstraAILogicNode_Include::InsertHook(const FOstraAI_HookData& Hook, uint32& InOutCounter)
{
    FOstraAILogicNode* Anchor = FindHookAnchor(Hook);
    if (!Anchor || !Hook.Data.GetPtr<FOstraAILogicNode>())
    {
        if (FinalizeProblem.empty())
        {
            const FString Tree = IncludeTree.Tree ? IncludeTree.Tree->GetName() : FString("None");
            FinalizeProblem = !Anchor ? QS::Printf("a hook into %s names node %s, which is missing", Tree.c_str(), Hook.LinkedGuid.ToString().c_str())
                                      : QS::Printf("a hook into %s carries no node", Tree.c_str());
        }
        return;
    }

    FOstraAILogicNode* TargetOwner = Anchor;
    size_t Position = 0;
    // Beside an anchor, Up means after it in the list and the other types before it. With P, Q, R
    // and anchor Q at index 1, Up inserts at 2 between Q and R, otherwise the node goes to 1
    // between P and Q.
    if (Hook.Type != EHookType::Fixed)
    {
        TargetOwner = const_cast<FOstraAILogicNode*>(Anchor->Parent);
        if (!TargetOwner)
        {
            OstraAILogicTree::ReportMessagef("[%s] The hook next to %s is skipped: its anchor has no parent.", "FOstraAILogicNode_Include::FinalizeInclude",
                                             Anchor->GetLabel().c_str());
            return;
        }
        const std::vector<FInstancedStruct>& Siblings = ChildListOf(*TargetOwner);
        const auto Found = std::find_if(Siblings.begin(), Siblings.end(), [&](const FInstancedStruct& Entry) {
            const FOstraAILogicNode* Sibling = Entry.GetPtr<FOstraAILogicNode>();
            return Sibling && Sibling->Id.Guid == Anchor->Id.Guid;
        });
        if (Found == Siblings.end())
        {
            return;
        }
        Position = size_t(Found - Siblings.begin()) + (Hook.Type == EHookType::Up ? 1 : 0);
    }
    std::vector<FInstancedStruct>& Target = ChildListOf(*TargetOwner);

    FInstancedStruct Inserted = Hook.Data;
    FOstraAILogicNode& Node = Inserted.GetMutable<FOstraAILogicNode>();
    // The id is taken only after the checks above, so a skipped hook uses none.
    const uint32 InsertedId = InOutCounter++;
    Node.Id.Id = InsertedId;
    Node.Parent = TargetOwner;
    Node.IncludedNodeType = EOstraGenericTreeIncludedNodeType::Hooked;
    if (Node.IsInclude())
    {
        // Content finalised here already points to Node as its parent, so the later move into the
        // target list must keep the node at the same address.
        Node.FinalizeInclude(InOutCounter, Node.GetIncludedTree(), false);
        KeepFirstProblemOf(Node);
    }
    if (Hook.Type == EHookType::Fixed)
    {
        // Nodes hooked earlier do not widen the allowed range. In a list of three with one hooked,
        // a FixedID of 7 is cut to 3 - 1 = 2, while a FixedID of 1 stays 1.
        const size_t Hooked = size_t(std::count_if(Target.begin(), Target.end(), [](const FInstancedStruct& Entry) {
            const FOstraAILogicNode* Existing = Entry.GetPtr<FOstraAILogicNode>();
            return Existing && Existing->IncludedNodeType == EOstraGenericTreeIncludedNodeType::Hooked;
        }));
        Position = std::min<size_t>(Hook.FixedID, Target.size() - Hooked);
    }
    Target.insert(Target.begin() + std::ptrdiff_t(std::min(Position, Target.size())), std::move(Inserted));

    if (Hook.InstancedData.IsValid())
    {
        // Instance data goes to the nearest enclosing include, or stays here when there is none.
        // The index follows from the entry just appended, so the push has to come first.
        FOstraAILogicNode_Include* Holder = this;
        for (const FOstraAILogicNode* Up = Parent; Up; Up = Up->Parent)
        {
            if (Up->IsExactly<FOstraAILogicNode_Include>())
            {
                Holder = const_cast<FOstraAILogicNode_Include*>(static_cast<const FOstraAILogicNode_Include*>(Up));
                break;
            }
        }
        Holder->IncludeTree.InstanceDataTemplates.push_back(Hook.InstancedData);
        Holder->IncludeTree.InstanceDataIndices[InsertedId] = uint16(Holder->IncludeTree.InstanceDataTemplates.size() - 1);
    }
    // The inserted node's bindings name the inserted node.
    FOstraGenericTreeBindingData Binding = Hook.BindingHookData;
    Binding.TargetIndex = InsertedId;
    // Unlike the instance data above, the bindings stay with this include even when another one
    // encloses it.
    IncludeTree.BindingData.push_back(std::move(Binding));
}

// An include's own problem wins over a nested one, and the first nested problem over later ones,
// so the text names the earliest cause.
void FOstraAILogicNode_Include::KeepFirstProblemOf(const FOstraAILogicNode& Nested)
{
    if (FinalizeProblem.empty() && Nested.IsA<FOstraAILogicNode_Include>())
    {
        FinalizeProblem = static_cast<const FOstraAILogicNode_Include&>(Nested).FinalizeProblem;
    }
}

// Moves plain text overrides into OverriddenList, where a converted value replaces an entry with
// the same path. bLegacyMoved guards each entry and bOverridesPrepared the whole node, so repeated
// calls cost nothing and cannot overwrite newer values.
void FOstraAILogicNode_Include::PrepareOverrides()
{
    if (bOverridesPrepared)
    {
        return;
    }
    for (FOstraAI_Include_Override& Entry : IncludeTree.OveriddenParams)
    {
        if (Entry.bLegacyMoved)
        {
            continue;
        }
        for (auto& [Guid, Data] : Entry.MapToOverrides)
        {
            for (const auto& [Path, Text] : Data.Overridden)
            {
                FOstraAI_Include_OverriddenData Converted;
                Converted.Data = Text;
                Data.OverriddenList[Path] = Converted;
            }
            Data.Overridden.clear();
        }
        Entry.bLegacyMoved = true;
    }
    bOverridesPrepared = true;
}

// Applies the overrides whose node belongs to the given pass: 0 for the asset's nodes, 1 for
// hooked ones. Entries whose path or node cannot be found are passed over without a report.
void FOstraAILogicNode_Include::ApplyOverridePass(int32 Pass, uint32& InOutCounter, bool bSilent)
{
    // A node counts as hooked if a hook carries it, or if any include on its path was hooked in.
    // For path {A, B}, a hook with path {A} that carries B matches at K = 1, since its own path
    // equals the first K steps.
    auto IsHooked = [this](const std::vector<FGuid>& Path, const FGuid& Guid) {
        for (const FOstraAI_HookData& Hook : IncludeTree.HookedNodes)
        {
            const FOstraAILogicNode* Hooked = Hook.Data.GetPtr<FOstraAILogicNode>();
            if (!Hooked)
                continue;
            if (Hook.IncludesPath == Path && Hooked->Id.Guid == Guid)
                return true;
            // Inside a hooked include on the way.
            for (size_t K = 0; K < Path.size(); ++K)
            {
                if (Hook.IncludesPath.size() == K && std::equal(Hook.IncludesPath.begin(), Hook.IncludesPath.end(), Path.begin()) &&
                    Hooked->Id.Guid == Path[K])
                    return true;
            }
        }
        return false;
    };
    // A copy: applying may rebuild nested includes but never this list.
    const std::vector<FOstraAI_Include_Override> Entries = IncludeTree.OveriddenParams;
    for (const FOstraAI_Include_Override& Entry : Entries)
    {
        // Looked up afresh for each entry, because an earlier one may have rebuilt a nested
        // include and replaced the nodes inside it.
        FOstraAILogicNode_Include* Target = FollowIncludesPath(*this, Entry.IncludesPath);
        if (!Target)
        {
            continue;
        }
        for (const auto& [Guid, Data] : Entry.MapToOverrides)
        {
            if (IsHooked(Entry.IncludesPath, Guid) != (Pass == 1))
            {
                continue;
            }
            FOstraAILogicNode* Node = FindInContent(*Target, Guid);
            if (!Node)
            {
                continue;
            }
            FInstancedStruct* Template = nullptr;
            if (Node->HasInstanceData())
            {
                // The lookup uses the node's new id. If there is no entry, or its index lies
                // outside the list, Template stays null and the node's instance data overrides are
                // skipped.
                const auto Index = Target->IncludeTree.InstanceDataIndices.find(Node->Id.Id);
                if (Index != Target->IncludeTree.InstanceDataIndices.end() && Index->second < Target->IncludeTree.InstanceDataTemplates.size())
                {
                    Template = &Target->IncludeTree.InstanceDataTemplates[Index->second];
                }
            }
            ApplyNodeOverrides(Entry.IncludesPath, *Node, InOutCounter, Template, bSilent);
        }
    }
}

// Applies every entry that matches the path and the node, in list order, so a later entry wins
// over an earlier one. Within an entry, priority values come first, then a rebuild if needed, then
// the rest.
void FOstraAILogicNode_Include::ApplyNodeOverrides(const std::vector<FGuid>& Path, FOstraAILogicNode& Node, uint32& InOutCounter, FInstancedStruct* Template,
                                                   bool bSilent)
{
    PrepareOverrides();
    for (const FOstraAI_Include_Override& Entry : IncludeTree.OveriddenParams)
    {
        const auto Found = Entry.IncludesPath == Path ? Entry.MapToOverrides.find(Node.Id.Guid) : Entry.MapToOverrides.end();
        if (Found == Entry.MapToOverrides.end())
        {
            continue;
        }
        const FOstraAI_Include_OverrideData& Data = Found->second;
        auto Assign = [&](const FString& Key, const FOstraAI_Include_OverriddenData& Value) {
            const auto [PropertyPath, bInstanceData] = SplitOverridePath(Key);
            if (bInstanceData && !Template)
                return false;
            const UScriptStruct* Struct = bInstanceData ? Template->GetScriptStruct() : Node.GetScriptStruct();
            void* Memory = bInstanceData ? Template->GetMutableMemory() : static_cast<void*>(&Node);
            // Reports whether the value really changed. Priority values were mostly set before the
            // include was first expanded; assigning them again leaves the text equal and spares a
            // second expansion.
            const std::optional<FString> Before = ReadPropertyText(Struct, Memory, PropertyPath);
            Node.AssignPropertyOverride(Value, PropertyPath, 0, Struct, Memory, bSilent);
            return Before != ReadPropertyText(Struct, Memory, PropertyPath);
        };
        bool bIncludeChanged = false;
        for (const auto& [Key, Value] : Data.OverriddenList)
        {
            // Assign must stand before IsInclude: the condition stops at the first false, and
            // nodes that are no includes need their priority values as well.
            if (Value.bHasPriority && Assign(Key, Value) && Node.IsInclude())
                bIncludeChanged = true;
        }
        if (bIncludeChanged)
        {
            // The present content was built from the old values, so it is rebuilt once after all
            // priority values are in. Its nodes get fresh ids, while the include keeps its own.
            Node.FinalizeInclude(InOutCounter, nullptr, true);
        }
        for (const auto& [Key, Value] : Data.OverriddenList)
        {
            if (!Value.bHasPriority)
                Assign(Key, Value);
        }
        FOstraGenericTreeBindingData Binding = Data.BindingOverrideData;
        Binding.TargetIndex = Node.Id.Id;
        IncludeTree.BindingData.push_back(std::move(Binding));
    }
}

// Brings the included tree up to date before it is used: the hooked nodes first if the owning
// asset is older than version 3, then the include nodes in that tree, and last the tree itself.
// Without a tree or its schema nothing happens.
void FOstraAILogicNode_Include::FixUpForVersion(int32 AssetVersion)
{
    UOstraGenericTree* Included = IncludeTree.Tree;
    const UOstraGenericTreeSchema* Schema = Included ? Included->GetSchema() : nullptr;
    if (!Schema)
    {
        return;
    }
    // Trees whose includes are being fixed up, outermost first: an include that leads back to one is a cycle.
    static std::vector<const UOstraGenericTree*> OnTheWayDown;
    // The static list ends recursion when includes lead back to a tree already in progress. Each
    // push needs its pop, so no return may be added between here and the end of the method.
    if (std::find(OnTheWayDown.begin(), OnTheWayDown.end(), Included) != OnTheWayDown.end())
    {
        return;
    }
    OnTheWayDown.push_back(Included);
    if (AssetVersion < 3)
    {
        for (FOstraAI_HookData& Hook : IncludeTree.HookedNodes)
        {
            Schema->FixUpOldAsset(Hook.Data, *Included);
        }
    }
    // The included tree's nodes, then the roots of the trees its includes name (foreign: those trees fix up their
    // own), each tree entered once; only the included tree's own include nodes are fixed up here.
    std::vector<std::pair<FInstancedStruct*, bool>> Nodes;
    std::vector<const UOstraGenericTree*> Entered{Included};
    for (FInstancedStruct& Root : Included->RootNodes)
    {
        Nodes.emplace_back(&Root, true);
    }
    // The list grows while it is walked, hence the index loop and the copied pair: a reference
    // into Nodes would dangle once emplace_back moves the storage.
    for (size_t Index = 0; Index < Nodes.size(); ++Index)
    {
        auto [Node, bOwn] = Nodes[Index];
        if (Schema->IsIncludeNode(*Node))
        {
            if (bOwn)
            {
                Schema->FixUpOldAsset(*Node, *Included);
            }
            // Read after the fix-up above, so it sees the tree that the updated node names.
            // Entered lets each tree in once, which keeps the walk finite even when includes form
            // a ring.
            UOstraGenericTree* Named = Schema->GetIncludedTree(*Node);
            if (Named && std::find(Entered.begin(), Entered.end(), Named) == Entered.end())
            {
                Entered.push_back(Named);
                for (FInstancedStruct& Root : Named->RootNodes)
                {
                    Nodes.emplace_back(&Root, false);
                }
            }
        }
        else if (std::vector<FInstancedStruct>* Children = Schema->GetNodeChildren(*Node))
        {
            for (FInstancedStruct& Child : *Children)
            {
                Nodes.emplace_back(&Child, bOwn);
            }
        }
    }
    if (Included->AssetVersion < 3)
    {
        OstraGenericTree::UpgradeOldAsset(*Included);
    }
    OnTheWayDown.pop_back();
}

// Checks the include in its finalised form, which is where missing anchors show. The result joins
// this node's messages with those of all nodes reached in the expanded content.
FString FOstraAILogicNode_Include::ValidateNode(const UOstraGenericTree* Tree, bool bLog, FString Errors) const
{
    if (!OstraAILogicTree::IsNodeValidationActive())
    {
        return FString();
    }
    if (!IncludeTree.Tree)
    {
        Errors += "Include has no tree set\n";
    }
    // An include inside another is left to the outermost one, whose walk below enters nested
    // content. Otherwise the same nodes would be validated once per level.
    if (IncludedNodeType != EOstraGenericTreeIncludedNodeType::NotIncluded)
    {
        return FString();
    }
    // Finalising changes the node and this method is const, so a copy is expanded, with ids from a
    // throwaway counter. The null owner keeps the resave check out.
    FOstraAILogicNode_Include Scratch = *this;
    uint32 Counter = 0;
    Scratch.FinalizeInclude(Counter, nullptr, false);

    std::map<std::vector<FGuid>, std::vector<FGuid>> SeenByPath;
    auto Printable = [](const std::vector<FGuid>& Path) {
        FString Text = "{";
        for (size_t I = 0; I < Path.size(); ++I)
            Text += (I ? ", " : "") + Path[I].ToString();
        return Text + "}";
    };
    // Follows the order in which hooks are inserted. Seen is kept for each path separately, so one
    // GUID may occur under different include paths and is reported only when repeated within the
    // same one.
    for (size_t I = Scratch.IncludeTree.HookedNodes.size(); I-- > 0;)
    {
        const FOstraAI_HookData& Hook = Scratch.IncludeTree.HookedNodes[I];
        std::vector<FGuid>& Seen = SeenByPath[Hook.IncludesPath];
        const FOstraAILogicNode* Anchor = Scratch.FindHookAnchor(Hook);
        const FString Type = StaticEnum<EHookType>()->GetNameStringByValue(int64(Hook.Type));
        const FString Path = Printable(Hook.IncludesPath);
        const FOstraAILogicNode* Hooked = Hook.Data.GetPtr<FOstraAILogicNode>();
        if (!Hook.Data.IsValid())
        {
            Errors += "One of hooks (Type: " + Type + ", Path: " + Path + ", Linked to: " + Hook.LinkedGuid.ToString() + ") has no data\n";
        }
        else if (Hooked)
        {
            if (std::find(Seen.begin(), Seen.end(), Hooked->Id.Guid) != Seen.end())
                Errors += "Hook (Type: " + Type + ", Guid: " + Hooked->Id.Guid.ToString() + ", Path: " + Path + ") has doubled Guid";
            else
                Seen.push_back(Hooked->Id.Guid);
        }
        // A missing anchor is not reported when it names a hooked node already seen on this path.
        if (!Anchor && Hooked && Hooked->Id.Guid.IsValid() && std::find(Seen.begin(), Seen.end(), Hook.LinkedGuid) == Seen.end())
        {
            Errors += "Hook (Type: " + Type + ", Guid: " + Hooked->Id.Guid.ToString() + ") has not found his parent " + Hook.LinkedGuid.ToString() + " in path " +
                      Path + "\n";
        }
    }
    FString Text = FOstraAILogicNode::ValidateNode(Tree, bLog, Errors);
    std::deque<const std::vector<FInstancedStruct>*> Lists{&Scratch.IncludeTree.RootNodes};
    while (!Lists.empty())
    {
        const std::vector<FInstancedStruct>* List = Lists.front();
        Lists.pop_front();
        for (const FInstancedStruct& Entry : *List)
        {
            const FOstraAILogicNode* Node = Entry.GetPtr<FOstraAILogicNode>();
            if (!Node)
                continue;
            Text += Node->ValidateNode(Tree, bLog, FString());
            Lists.push_back(&Node->Children);
            // Both lists are queued, so the walk enters nested includes, which CollectContent does
            // not do.
            if (Node->IsA<FOstraAILogicNode_Include>())
                Lists.push_back(&static_cast<const FOstraAILogicNode_Include*>(Node)->IncludeTree.RootNodes);
        }
    }
    return Text;
}
