#include "LogicTree/Nodes/OstraAILogicNode_Include.h"

#include "LogicTree/OstraAILogicTreeReporting.h"
#include "Object/ClassRegistration.h"
#include "OstraGenericTree.h"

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
    static std::vector<const UOstraGenericTree*> Assets;
    return Assets;
}

std::vector<FInstancedStruct>& ChildListOf(FOstraAILogicNode& Node)
{
    std::vector<FInstancedStruct>* Roots = Node.IsInclude() ? Node.GetIncludedRootNodes() : nullptr;
    return Roots ? *Roots : Node.Children;
}

// Every node of the include's finalised content, breadth first (nested includes are not entered).
std::vector<FOstraAILogicNode*> CollectContent(FOstraAILogicNode_Include& Include)
{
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

const FOstraAILogicNode* FindGuidIn(const FOstraAILogicNode& Node, const FGuid& Guid, bool bSearchSource, bool bSkipSelf)
{
    if (Node.IsA<FOstraAILogicNode_Include>())
    {
        return static_cast<const FOstraAILogicNode_Include&>(Node).FindIncludedNode(Guid, bSearchSource, bSkipSelf);
    }
    return Node.FindNodeByGuid(Guid);
}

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
    if (bOutermost && OwningTree)
    {
        Path.push_back(OwningTree);
    }
    struct FPathScope
    {
        std::vector<const UOstraGenericTree*>& Path;
        size_t Size;
        ~FPathScope() { Path.resize(Size); }
    } Restore{Path, bOutermost ? 0 : Path.size()};

    const UOstraGenericTree* Asset = IncludeTree.Tree;
    if (Asset && std::find(Path.begin(), Path.end(), Asset) != Path.end())
    {
        OstraAILogicTree::ReportMessagef("[%s] %s includes %s, which is already being finalised above it: the include is left without a tree.", Function,
                                         Path.back()->GetName().c_str(), Asset->GetName().c_str());
        Asset = nullptr;
    }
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

    IncludeTree.InstanceDataTemplates = Asset->InstanceDataTemplates;
    for (const FInstancedStruct& Root : Asset->RootNodes)
    {
        FInstancedStruct& Copy = IncludeTree.RootNodes.emplace_back(Root);
        FinalizeIncludedNode(Copy, InOutCounter, this);
    }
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
    // Overrides of the not-hooked nodes (pass 0) come with the include overrides.
    for (size_t I = IncludeTree.HookedNodes.size(); I-- > 0;)
    {
        InsertHook(IncludeTree.HookedNodes[I], InOutCounter);
    }
    // Overrides of the hooked nodes (pass 1) come with the include overrides.
    if (IncludedNodeType != EOstraGenericTreeIncludedNodeType::NotIncluded)
    {
        TurnHookedIntoIncluded(IncludeTree.RootNodes);
    }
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
    IdRemap.clear();
}

void FOstraAILogicNode_Include::FinalizeIncludedNode(FInstancedStruct& Entry, uint32& InOutCounter, const FOstraAILogicNode* NewParent)
{
    FOstraAILogicNode* Node = Entry.GetMutablePtr<FOstraAILogicNode>();
    if (!Node)
    {
        return;
    }
    // Overrides addressed inside a nested include are carried down to it with the include overrides.
    IdRemap[Node->Id.Id] = InOutCounter;
    Node->Id.Id = InOutCounter++;
    Node->IncludedNodeType = EOstraGenericTreeIncludedNodeType::Included;
    Node->Parent = NewParent;
    if (Node->IsInclude())
    {
        Node->FinalizeInclude(InOutCounter, Node->GetIncludedTree(), true);
    }
    for (FInstancedStruct& Child : Node->Children)
    {
        FinalizeIncludedNode(Child, InOutCounter, Node);
    }
}

void FOstraAILogicNode_Include::InsertHook(const FOstraAI_HookData& Hook, uint32& InOutCounter)
{
    FOstraAILogicNode* Anchor = nullptr;
    if (!Hook.IncludesPath.empty())
    {
        FOstraAILogicNode_Include* Inside = this;
        for (const FGuid& Step : Hook.IncludesPath)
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
                break;
            }
        }
        if (Inside)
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
        Anchor = const_cast<FOstraAILogicNode*>(FindIncludedNode(Hook.LinkedGuid, false, Hook.Version > EHookVersion::IncludePathFix));
    }
    if (!Anchor || !Hook.Data.GetPtr<FOstraAILogicNode>())
    {
        return;
    }

    FOstraAILogicNode* TargetOwner = Anchor;
    size_t Position = 0;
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
    const uint32 InsertedId = InOutCounter++;
    Node.Id.Id = InsertedId;
    Node.Parent = TargetOwner;
    Node.IncludedNodeType = EOstraGenericTreeIncludedNodeType::Hooked;
    if (Node.IsInclude())
    {
        Node.FinalizeInclude(InOutCounter, Node.GetIncludedTree(), false);
    }
    if (Hook.Type == EHookType::Fixed)
    {
        const size_t Hooked = size_t(std::count_if(Target.begin(), Target.end(), [](const FInstancedStruct& Entry) {
            const FOstraAILogicNode* Existing = Entry.GetPtr<FOstraAILogicNode>();
            return Existing && Existing->IncludedNodeType == EOstraGenericTreeIncludedNodeType::Hooked;
        }));
        Position = std::min<size_t>(Hook.FixedID, Target.size() - Hooked);
    }
    Target.insert(Target.begin() + std::ptrdiff_t(std::min(Position, Target.size())), std::move(Inserted));

    if (Hook.InstancedData.IsValid())
    {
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
    IncludeTree.BindingData.push_back(std::move(Binding));
}
