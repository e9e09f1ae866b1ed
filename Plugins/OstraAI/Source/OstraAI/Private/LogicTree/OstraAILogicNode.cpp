/*
 * Walks a logic tree node's children step by step, where a step is a head child together with the
 * following siblings that a logical operator decorator joins to it. RecordWalkFacts notes facts
 * about the node and a table of ready steps; Execute takes its steps from that table when it can
 * and otherwise builds them through GetNextChild and MakeStepFrom. Each step is pushed on the
 * execution context, and the child's status decides whether the walk goes on. Progress is kept as
 * two indices in the node's instance data, so the authored node stays unchanged while it runs.
 * Validation, tag colours, guid search and property overrides stand beside this walk.
 */
#include "LogicTree/OstraAILogicNode.h"

#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_FilterBase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Include.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task.h"
#include "LogicTree/OstraAILogicNodeDecorator.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "OstraAILogicTreeExecutionContextInline.h"
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "LogicTree/OstraAILogicTreePool.h"
#include "OstraAIService_LogicTree.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"
#include "Object/PropertyPath.h"
#include "OstraGenericTree.h"

#include <cctype>

QS_IMPLEMENT_STRUCT(FOstraAINodeHandle, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Id);
    QS_PROPERTY(S, Guid);
})
QS_IMPLEMENT_STRUCT(FOstraAI_HookData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, FixedID);
    QS_PROPERTY(S, IncludesPath);
    QS_PROPERTY(S, LinkedGuid);
    QS_PROPERTY(S, Data);
    QS_PROPERTY(S, InstancedData);
    QS_PROPERTY(S, BindingHookData);
    QS_PROPERTY(S, Version);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_InstanceData, "OstraAI", [](auto& S) {
    // The first and the last member of the current step. They are equal for a step of one node; a
    // head at 0 joined by one operator sibling gives 0 and 1.
    QS_PROPERTY(S, CurrentChildIndex);
    QS_PROPERTY(S, LastSubNodeIndex);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Children);
    QS_PROPERTY(S, Decorators);
    QS_PROPERTY(S, Hook);
    QS_PROPERTY(S, Id);
    QS_PROPERTY(S, bEnabled);
    QS_PROPERTY(S, bExpanded);
})

namespace OstraAILogicTree
{
namespace
{
// One switch for the whole process: while it is off, ValidateNode returns an empty string without
// looking at a node.
bool GNodeValidationActive = true;

// Tries each start position in turn. An empty Part matches at position 0, and a Part longer than
// Text is refused at once.
bool ContainsIgnoringCase(std::string_view Text, std::string_view Part)
{
    if (Part.size() > Text.size())
    {
        return false;
    }
    for (size_t Start = 0; Start + Part.size() <= Text.size(); ++Start)
    {
        size_t I = 0;
        // The casts to unsigned char matter because std::tolower is undefined for negative values,
        // which a plain char can hold for bytes outside ASCII.
        while (I < Part.size() && std::tolower(static_cast<unsigned char>(Text[Start + I])) == std::tolower(static_cast<unsigned char>(Part[I])))
        {
            ++I;
        }
        if (I == Part.size())
        {
            return true;
        }
    }
    return false;
}

struct FTagColor
{
    // The leading dot is part of the match. It keeps ".Reaction" from matching a name that ends in
    // ".TargetReaction", and it also means that a category standing at the very start of a tag is
    // not found.
    const char* Category;
    FColor Color;
};

// The left column of the designers' table top to bottom, then the right one; ".BehaviorState" comes before
// ".Behavior", which it contains.
constexpr FTagColor TagColors[] = {
    {".Group", {0x34, 0x6A, 0xB4, 255}},        {".Move", {0x9E, 0x6C, 0x4B, 255}},
    {".Phase", {0x04, 0x22, 0x04, 255}},        {".Attack", {0xD7, 0x3C, 0x2C, 255}},
    {".LogicTask", {0xF0, 0xF0, 0x40, 255}},    {".BehaviorState", {0xF0, 0xF0, 0x40, 255}},
    {".Behavior", {0x10, 0xA0, 0x20, 255}},     {".Defense", {0x4E, 0xEC, 0x91, 255}},
    {".Rule", {0x41, 0x3C, 0x86, 255}},         {".Weapon", {0xEF, 0x8A, 0x32, 255}},
    {".Strength", {0xAB, 0x69, 0xC6, 255}},     {".Direction", {0x41, 0x32, 0xD6, 255}},
    {".CharacterState", {0x6E, 0x3C, 0x1B, 255}}, {".Reaction", {0x00, 0x77, 0xC0, 255}},
    {".TargetReaction", {0x10, 0x44, 0xB0, 255}}, {".InstigatorReaction", {0x77, 0x11, 0x11, 255}},
    {".Generic", {0xFD, 0xE3, 0xA7, 255}},
};
} // namespace

FColor TextColorFor(const FColor& Background)
{
    // The weights are the usual ones for relative luminance, applied to the raw 0 to 255 channels;
    // alpha plays no part. The ".LogicTask" yellow (240, 240, 64) comes to about 227 and gets
    // black text, the ".Group" blue (52, 106, 180) to about 100 and gets white.
    const double Luminance = 0.2126 * Background.R + 0.7152 * Background.G + 0.0722 * Background.B;
    return Luminance >= 150.0 ? FColor{0, 0, 0, 255} : FColor{255, 255, 255, 255};
}

FColor GetDebugColorForTag(const FGameplayTag& Tag)
{
    const FString Name = Tag.GetTagName().ToString();
    // The first matching row wins, not the longest or the leftmost match in the name:
    // "AI.Attack.Move" takes the ".Move" colour because that row stands before ".Attack". A name
    // that matches no row gets white.
    for (const FTagColor& Entry : TagColors)
    {
        if (ContainsIgnoringCase(Name, Entry.Category))
        {
            return Entry.Color;
        }
    }
    return FColor{255, 255, 255, 255};
}

bool IsNodeValidationActive() { return GNodeValidationActive; }
void SetNodeValidationActive(bool bActive) { GNodeValidationActive = bActive; }
} // namespace OstraAILogicTree

// Builds a step of a single node. LastSubNodeIndex equals Index, so the search for the next step
// begins right behind this child. The step keeps a plain pointer and does not own the node.
std::shared_ptr<FOstraAILogicComplexNode> FOstraAILogicComplexNode::MakeStep(uint16 Index, const FOstraAILogicNode* Node)
{
    auto Step = OstraAILogicTreePool::MakeShared<FOstraAILogicComplexNode>();
    Step->Index = Index;
    Step->LastSubNodeIndex = Index;
    Step->Node = Node;
    Step->bValid = true;
    return Step;
}

void FOstraAILogicNode::PostLoad(const UOstraGenericTree* Tree)
{
    if (OstraAILogicTree::IsNodeValidationActive())
    {
        ValidateNode(Tree, true, FString());
    }
}

// Errors comes in by value as a starting text: a caller can pass findings of its own, and those of
// the decorators are appended. An empty result means that nothing was found or that validation is
// switched off; in the second case the passed text is dropped too.
FString FOstraAILogicNode::ValidateNode(const UOstraGenericTree* Tree, bool bLog, FString Errors) const
{
    if (!OstraAILogicTree::IsNodeValidationActive())
    {
        return FString();
    }
    for (const FInstancedStruct& Entry : Decorators)
    {
        if (const FOstraAILogicNodeDecorator* Decorator = Entry.GetPtr<FOstraAILogicNodeDecorator>())
        {
            Errors += Decorator->GetValidationErrors();
        }
    }
    if (Errors.empty())
    {
        return FString();
    }
    FString Text = QS::Printf("[%s]\n[Node Type: %s][Node Guid: %s][Tree Version: %i]\nErrors:\n", "FOstraAILogicNode::ValidateNode",
                              GetScriptStruct()->GetName().c_str(), Id.Guid.ToString().c_str(), Tree ? Tree->AssetVersion : 0);
    Text += Errors;
    OstraAILogicTree::ReportMessage(Text, bLog);
    return Text;
}

FColor FOstraAILogicNode::GetTextColor() const { return OstraAILogicTree::TextColorFor(GetBackgroundColor()); }

int32 FOstraAILogicNode::GetNumChildren(const FOstraAILogicTree_ExecutionContext* Context) const
{
    const std::vector<FInstancedStruct>* List = GetChildren(Context);
    return List ? int32(List->size()) : 0;
}

// Gives the node's own array unless the context lets it enter an aliased branch; then it gives the
// array of the node the service finds under the alias name. That target's own array is taken
// directly, so an alias on the target is not followed further. Null means that there was no
// context, service or matching alias, and GetNumChildren counts it as 0.
const std::vector<FInstancedStruct>* FOstraAILogicNode::GetChildren(const FOstraAILogicTree_ExecutionContext* Context) const
{
    if (!CanEnterAliasedBranch(Context))
    {
        return &GetChildrenArray();
    }
    const FOstraAIService_LogicTree* Service = Context ? Context->GetService() : nullptr;
    const FOstraAILogicNode* Alias = Service ? Service->FindAlias(GetAliasName()) : nullptr;
    return Alias ? &Alias->GetChildrenArray() : nullptr;
}

// Null stands both for an index out of range and for an entry that holds no logic node, so callers
// have to test the result even for a valid index.
const FOstraAILogicNode* FOstraAILogicNode::GetChild(int32 Index, const FOstraAILogicTree_ExecutionContext* Context) const
{
    const std::vector<FInstancedStruct>* List = GetChildren(Context);
    if (!List || Index < 0 || size_t(Index) >= List->size())
    {
        return nullptr;
    }
    return (*List)[size_t(Index)].GetPtr<FOstraAILogicNode>();
}

uint16 FOstraAILogicNode::GetNextSiblingIndex(uint16 Current, uint16 Last, const FOstraAILogicTree_ExecutionContext* Context) const
{
    // The search goes on from Last, not Current, so that the operator siblings already joined to
    // the current step are passed over: after a step covering 1 to 3 it continues from 3. The
    // count is clamped because a negative value would turn into a huge size_t.
    return NextSiblingIndex(Last, size_t(std::max(CountChildren(Context), 0)));
}

uint16 FOstraAILogicNode::GetNextChildIndex(FOstraAILogicTree_ExecutionContext& Context) const
{
    const FOstraAILogicNode_InstanceData* Data = Context.GetNodeInstanceData<FOstraAILogicNode_InstanceData>(*this);
    if (!Data)
    {
        // MakeStepFrom turns None into an end step, so missing data ends the walk.
        return FOstraAILogicComplexNode::None;
    }
    return GetNextSiblingIndex(Data->CurrentChildIndex, Data->LastSubNodeIndex, &Context);
}

FOstraAILogicComplexNode FOstraAILogicNode::GetNextChild(FOstraAILogicTree_ExecutionContext& Context) const
{
    // The indices of the walk are stored in data derived from FOstraAILogicNode_InstanceData. A
    // node whose data is of another type has nowhere to keep its place, so the walk is reported
    // and ended here.
    if (!HasWalkFact(WalkChildLoopData))
    {
        OstraAILogicTree::ReportMessagef("%s Node with children must have instance data deriving from base instance data.", GetLabel().c_str());
        return FOstraAILogicComplexNode::End();
    }
    return MakeStepFrom(GetNextChildIndex(Context), Context);
}

// Collects the step that begins at First. With children A, B carrying an operator, and C, a start
// at 0 gives A as head, B as the one sub-node and a last index of 1, which leaves C for the next
// step. A bad start, a missing head or a malformed chain gives End().
FOstraAILogicComplexNode FOstraAILogicNode::MakeStepFrom(uint16 First, FOstraAILogicTree_ExecutionContext& Context) const
{
    const int32 Count = CountChildren(&Context);
    if (First == FOstraAILogicComplexNode::None || int32(First) >= Count)
    {
        return FOstraAILogicComplexNode::End();
    }
    const FOstraAILogicNode* Head = ChildAt(First, &Context);
    if (!Head)
    {
        return FOstraAILogicComplexNode::End();
    }
    // Counts the members that have children of their own. A chain must end up with exactly one; a
    // head standing alone may have none.
    int32 WithChildren = Head->CountChildren(&Context) > 0 ? 1 : 0;
    std::vector<const FOstraAILogicNode*> SubNodes;
    uint16 Last = First;
    for (;;)
    {
        const uint16 Next = GetNextSiblingIndex(Last, Last, &Context);
        if (Next == FOstraAILogicComplexNode::None)
        {
            break;
        }
        const FOstraAILogicNode* Sibling = ChildAt(Next, &Context);
        // The first sibling without an operator belongs to the next step, so it ends the chain and
        // Last stays on the member before it.
        if (!Sibling || !Sibling->HasWalkFact(WalkOperator))
        {
            break;
        }
        SubNodes.push_back(Sibling);
        WithChildren += Sibling->CountChildren(&Context) > 0 ? 1 : 0;
        Last = Next;
    }
    // A chain in which no member has children would have nothing to run once its conditions are
    // met. SubNodes is tested as well so that an ordinary leaf node passes.
    if (!SubNodes.empty() && WithChildren == 0)
    {
        OstraAILogicTree::ReportMessagef("%s {%s} Complex node should have at least one child node.", Head->GetDisplayText().c_str(),
                                         Id.Guid.ToString().c_str());
        return FOstraAILogicComplexNode::End();
    }
    if (WithChildren > 1)
    {
        OstraAILogicTree::ReportMessagef("%s {%s} Invalid complex node structure. Children should be only in last sub-node.",
                                         Head->GetDisplayText().c_str(), Id.Guid.ToString().c_str());
        return FOstraAILogicComplexNode::End();
    }
    // The two checks above have already turned away chains with no member or several members
    // having children, so a step that gets here meets this condition.
    const bool bValid = WithChildren == 1 || SubNodes.empty();
    return {First, Last, Head, std::move(SubNodes), bValid};
}

namespace
{
TTypeHookRecord<UScriptStruct, uint16>& NodeHookRecord()
{
    // A function-local static is built on first use, so types can be recorded during static
    // initialisation whatever the order of the source files.
    static TTypeHookRecord<UScriptStruct, uint16> Record;
    return Record;
}
} // namespace

// AllHooks is the fallback for a type without a record: it counts as overriding everything, so
// Execute calls its virtual methods instead of taking the shortcuts for base behaviour.
uint16 FOstraAILogicNode::GetOverriddenHooks(const UScriptStruct* Struct) { return NodeHookRecord().Find(Struct, AllHooks); }

void FOstraAILogicNode::RecordOverriddenHooks(const UScriptStruct* Struct, uint16 Hooks) { NodeHookRecord().Record(Struct, Hooks); }

void FOstraAILogicNode::RecordWalkFacts()
{
    WalkFacts = WorkOutWalkFacts();
    OverriddenHooks = GetOverriddenHooks(GetScriptStruct());
    RecordedDataType = GetInstanceDataType();
    // Has to come last, because building the table reads the WalkFacts and OverriddenHooks set
    // just above.
    RecordStepTable();
}

void FOstraAILogicNode::RecordStepTable()
{
    // The old table is dropped before the test below, so a node that no longer qualifies is not
    // left with steps pointing at former children.
    ChildSteps.clear();
    ChildStepsOwner = nullptr;
    ChildStepsOf = ChildStepsOfEnd = nullptr;
    // Only the base's protocol over the node's own children is known before the run; the children's facts are
    // worked out afresh, for the preparation reaches them after their parent.
    if (Children.empty() || !(WalkFacts & WalkOwnChildren) || !(WalkFacts & WalkChildLoopData) ||
        OverridesHook(EHook(HookNextChild | HookNextSiblingIndex)))
    {
        return;
    }
    // A null entry gets no facts at all. It therefore lacks WalkOperator and ends a chain in the
    // loop below before its pointer is used.
    const auto FactsOf = [](const FOstraAILogicNode* Node) { return Node ? Node->WorkOutWalkFacts() : uint16(0); };
    const auto NodeAt = [this](size_t Index) { return Children[Index].GetPtr<FOstraAILogicNode>(); };
    // One slot for each child, so that Execute can index the table by child position. Slots not
    // filled below keep their default step, and Execute builds the step itself when a slot has no
    // node.
    ChildSteps.resize(Children.size());
    for (size_t First = 0; First < Children.size(); ++First)
    {
        const FOstraAILogicNode* Head = NodeAt(First);
        if (!Head)
        {
            continue;
        }
        FOstraAILogicComplexNode Step = FOstraAILogicComplexNode::Step(uint16(First), Head);
        bool bKnown = true;
        int32 WithChildren = 0;
        const auto CountIn = [&](const FOstraAILogicNode* Member, uint16 Facts) {
            // A member that does not list its own children counts them in the run (an alias link).
            bKnown = bKnown && (Facts & WalkOwnChildren);
            WithChildren += Member->Children.empty() ? 0 : 1;
        };
        CountIn(Head, FactsOf(Head));
        // The same walk as in MakeStepFrom, but over the authored Children and without a context,
        // which is why nodes that override the sibling or next-child hook were turned away above.
        for (uint16 Next = NextSiblingIndex(uint16(First), Children.size()); Next != FOstraAILogicComplexNode::None;
             Next = NextSiblingIndex(Next, Children.size()))
        {
            const FOstraAILogicNode* Sibling = NodeAt(Next);
            const uint16 Facts = FactsOf(Sibling);
            if (!(Facts & WalkOperator))
            {
                break;
            }
            Step.SubNodes.push_back(Sibling);
            Step.LastSubNodeIndex = Next;
            CountIn(Sibling, Facts);
        }
        if (Step.SubNodes.empty())
        {
            // What the context's push and pop would ask of the one node, asked once here.
            const uint16 Facts = FactsOf(Head);
            const uint16 Hooks = GetOverriddenHooks(Head->GetScriptStruct());
            // These two flags are worked out just for steps of one node. A plain step has no
            // instance data, no decorators and no override of the filter or trigger registrar
            // hook.
            Step.bPlain = !(Facts & (WalkHasData | WalkDecorated)) && !(Hooks & (HookFilter | HookTriggerRegistrar));
            // A quiet step must also leave OnEndExecute to the base and be neither a behavior nor
            // a phase. Execute may hand such a step to RunQuietChild instead of pushing it the
            // usual way.
            Step.bQuiet = Step.bPlain && !(Hooks & HookEndExecute) && !(Facts & (WalkBehavior | WalkPhase));
        }
        // A chain the run must check (and report) is left to MakeStepFrom.
        if (Step.SubNodes.empty() || (bKnown && WithChildren == 1))
        {
            ChildSteps[First] = std::move(Step);
        }
    }
    // The steps hold raw pointers to nodes stored in Children, so the table is noted together with
    // the node and the array bounds it was made for. Moving or copying the array would leave the
    // pointers aimed at the former storage.
    ChildStepsOwner = this;
    ChildStepsOf = Children.data();
    ChildStepsOfEnd = std::to_address(Children.cend());
}

// Execute skips this call when the type does not override the hook and copies LastChildStatus
// itself, so a change to this base behaviour has to be made there as well.
EOstraAILogicTree_ChildAction FOstraAILogicNode::OnPreExecuteChild(EOstraAILogicTree_TaskRunStatus& OutStatus, EOstraAILogicTree_TaskRunStatus LastChildStatus,
                                                                   FOstraAILogicTree_ExecutionContext& Context, bool bInLoop) const
{
    OutStatus = LastChildStatus;
    return EOstraAILogicTree_ChildAction::Continue;
}

namespace
{
// The base's answer to a child's status: OnChildExecuted's, and the child loop's own for a node that keeps it
// (inline there, without the call).
[[gnu::always_inline]] inline EOstraAILogicTree_ChildAction BaseChildAction(const FOstraAILogicNode& Node, EOstraAILogicTree_TaskRunStatus& OutStatus,
                                                                            EOstraAILogicTree_TaskRunStatus ChildStatus,
                                                                            FOstraAILogicTree_ExecutionContext& Context, bool bInLoop)
{
    using EStatus = EOstraAILogicTree_TaskRunStatus;
    using EAction = EOstraAILogicTree_ChildAction;
    // Set before the switch, so that a Return below hands the child's own status up as the result
    // of the node.
    OutStatus = ChildStatus;
    switch (ChildStatus)
    {
    case EStatus::Running:
        return EAction::Return;
    case EStatus::Failed:
    case EStatus::Succeeded:
        // Only finished children are popped here. A child that is running, suspended or asleep
        // keeps its frame while the node returns.
        Context.PopFinishedChild(Node);
        return EAction::Continue;
    case EStatus::Stopped:
        // Inside the loop a stopped child does not stop its parent: the loop turns again unless
        // the whole context has been stopped. Outside the loop the status is handed up.
        if (!bInLoop || Context.RunStatus == EOstraAILogicTree_ExecutionContextRunStatus::Stopped)
        {
            return EAction::Return;
        }
        return EAction::Retry;
    case EStatus::Skipped:
        return bInLoop ? EAction::Retry : EAction::Continue;
    case EStatus::Suspended:
    case EStatus::Sleep:
        return EAction::Return;
    case EStatus::Unset:
        return EAction::Continue;
    }
    // Reached only by a value that is none of the listed enumerators.
    return EAction::Continue;
}
} // namespace

EOstraAILogicTree_ChildAction FOstraAILogicNode::OnChildExecuted(EOstraAILogicTree_TaskRunStatus& OutStatus, EOstraAILogicTree_TaskRunStatus ChildStatus,
                                                                 FOstraAILogicTree_ExecutionContext& Context, bool bInLoop) const
{
    // Shares its body with the path Execute takes for types without an override, so both give the
    // same answer.
    return BaseChildAction(*this, OutStatus, ChildStatus, Context, bInLoop);
}

// Reports the status of whatever frame is on top, so the node's own frame has to be there when
// this is called. An empty stack gives Unset.
EOstraAILogicTree_TaskRunStatus FOstraAILogicNode::OnEndExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    const FOstraAILogicTree_ExecutionFrame* Top = Context.GetTopFrame();
    return Top ? Top->Status : EOstraAILogicTree_TaskRunStatus::Unset;
}

const FOstraAILogicNode* FOstraAILogicNode::FindNodeByGuid(const FGuid& Guid) const
{
    // Refused first, because nodes whose guid was never set would otherwise all match an unset
    // guid.
    if (!Guid.IsValid())
    {
        return nullptr;
    }
    if (Id.Guid == Guid)
    {
        return this;
    }
    // Depth first through the authored children, without entering aliased branches. If a guid
    // occurs twice, the first node in that order is returned.
    for (const FInstancedStruct& Entry : Children)
    {
        const FOstraAILogicNode* Child = Entry.GetPtr<FOstraAILogicNode>();
        if (!Child)
        {
            continue;
        }
        if (Child->Id.Guid == Guid)
        {
            return Child;
        }
        if (const FOstraAILogicNode* Found = Child->FindNodeByGuid(Guid))
        {
            return Found;
        }
    }
    return nullptr;
}

// Takes one step per turn of the loop until there is none left or something makes it leave.
// Succeeded means that the children are used up, Sleep that CanContinue refused, Suspended that
// the next child may not run during a suspension, and Stopped that the node has no frame or lost
// its own. Other results come from a child's status or a hook. The indices are stored before each
// push, so a later call continues behind the last step taken.
EOstraAILogicTree_TaskRunStatus FOstraAILogicNode::Execute(FOstraAILogicTree_ExecutionContext& Context) const
{
    using EStatus = EOstraAILogicTree_TaskRunStatus;
    using EAction = EOstraAILogicTree_ChildAction;
    // The frame stays valid through the child pushes and pops below, even when one of them takes it off the stack.
    const FOstraAILogicTree_ExecutionContext::FFrameHold Hold(Context);
    const FOstraAILogicTree_ExecutionFrame* OwnFrame = Context.GetTopFrame();
    if (!OwnFrame)
    {
        return EStatus::Stopped;
    }
    // Index and pointer together identify this frame for the check after the push. The stack is
    // known to have a frame at this point, so the subtraction does not wrap.
    const uint32 OwnIndex = uint32(Context.GetNumFrames()) - 1;
    // What the node's type and its prepared children answer is asked once: a child's push may push and pop frames,
    // change the suspension and the node's data, never the authored node.
    const bool bTable = HasStepTable();
    const bool bNextChildIndexHook = OverridesHook(HookNextChildIndex);
    const bool bPreExecuteHook = OverridesHook(HookPreExecuteChild);
    const bool bChildExecutedHook = OverridesHook(HookChildExecuted);
    const bool bCanContinueHook = OverridesHook(HookCanContinue);
    // The table has a step for each child.
    const size_t TableSteps = bTable ? NumTableSteps() : 0;
    // The node's own GetNextChild's step, when the table does not answer.
    FOstraAILogicComplexNode Asked;
    for (;;)
    {
        if (Context.IsSuspended())
        {
            // This is just a look ahead to ask the next child about the suspension. The indices
            // are not written here, so the code below chooses its step anew from the same place.
            const FOstraAILogicComplexNode Next = GetNextChild(Context);
            if (!Next.IsUsable())
            {
                return EStatus::Suspended;
            }
            const std::optional<bool> Override = Next.Node->GetSuspensionOverride();
            const auto& Top = Context.GetTopFrame();
            // The head's override decides in both directions when it has one. Without it, the
            // child may run only if the top frame ignores suspension.
            const bool bMayRun = Override ? *Override : (Top && Top->bIgnoreSuspension);
            if (!bMayRun)
            {
                return EStatus::Suspended;
            }
        }
        // Asked before every step, not just on entry, so a node can be put to sleep between two
        // children.
        if (bCanContinueHook && !CanContinue(Context))
        {
            return EStatus::Sleep;
        }
        // Without a table the count is taken again on each turn, since an aliased list depends on
        // the context and can change while children run.
        const size_t NumChildren = bTable ? TableSteps : size_t(std::max(CountChildren(&Context), 0));
        if (NumChildren == 0)
        {
            return EStatus::Succeeded;
        }
        // The base hook hands on the last child's status; an override starts from Unset.
        EStatus Given = bPreExecuteHook ? EStatus::Unset : OwnFrame->LastChildStatus;
        if (bPreExecuteHook)
        {
            // The hook answers through Given: Return hands that value to the caller, while Wait
            // gives Running whatever Given holds. Retry goes back to the top, where suspension and
            // CanContinue are tested again before the hook is asked once more.
            const EAction Before = OnPreExecuteChild(Given, OwnFrame->LastChildStatus, Context, true);
            if (Before == EAction::Return)
            {
                return Given;
            }
            if (Before == EAction::Retry)
            {
                continue;
            }
            if (Before == EAction::Wait)
            {
                return EStatus::Running;
            }
        }
        // The table's step when it has one, else the node's own GetNextChild (Asked). The data is read as often as
        // GetNextChild and the write after it read it, but once when the table answers.
        const FOstraAILogicComplexNode* Child = nullptr;
        FOstraAILogicNode_InstanceData* Data = nullptr;
        if (bTable)
        {
            uint16 First = FOstraAILogicComplexNode::None;
            // An overridden GetNextChildIndex only chooses where the step starts; the table can
            // still supply the step itself. The data is fetched after the call because the hook
            // may change it.
            if (bNextChildIndexHook)
            {
                First = GetNextChildIndex(Context);
                Data = Context.GetNodeInstanceData<FOstraAILogicNode_InstanceData>(*this);
            }
            else if ((Data = Context.GetChildLoopData(*this)))
            {
                First = NextSiblingIndex(Data->LastSubNodeIndex, NumChildren);
            }
            if (First == FOstraAILogicComplexNode::None || size_t(First) >= NumChildren)
            {
                // The end: no further step. Data that is not there is looked for again, as the write after
                // GetNextChild does (and reports it again).
                if (Data || (Data = Context.GetNodeInstanceData<FOstraAILogicNode_InstanceData>(*this)))
                {
                    Data->CurrentChildIndex = Data->LastSubNodeIndex = FOstraAILogicComplexNode::None;
                }
                return EStatus::Succeeded;
            }
            const FOstraAILogicComplexNode& TableStep = ChildSteps[First];
            // A child replaced in place since the table was made is asked again.
            if (TableStep.Node && TableStep.Node == Children[First].GetMemory())
            {
                Child = &TableStep;
            }
            else
            {
                // Slots that RecordStepTable left empty come here too. A chain with two members
                // that have children, for example, is reported by MakeStepFrom on this path and
                // ends the walk.
                Asked = MakeStepFrom(First, Context);
                Data = Context.GetNodeInstanceData<FOstraAILogicNode_InstanceData>(*this);
            }
        }
        else
        {
            Asked = GetNextChild(Context);
            Data = Context.GetNodeInstanceData<FOstraAILogicNode_InstanceData>(*this);
        }
        if (!Child)
        {
            Child = &Asked;
        }
        if (Data)
        {
            // Written before the push, because Data may no longer be valid once the child has run.
            // The next turn looks it up again and starts behind LastSubNodeIndex.
            Data->CurrentChildIndex = Child->Index;
            Data->LastSubNodeIndex = Child->LastSubNodeIndex;
        }
        if (Child->LastSubNodeIndex == FOstraAILogicComplexNode::None)
        {
            return EStatus::Succeeded;
        }
        // A quiet child that finished at once is popped by its push, as the base's answer to its status would, and
        // leaves the node's frame on top where it was.
        bool bPopped = false;
        // The quiet path is closed to nodes that override OnChildExecuted, since a child popped
        // there would finish without the override seeing its status.
        const EStatus ChildStatus =
            Child->bQuiet && !bChildExecutedHook ? Context.RunQuietChild(*Child, *OwnFrame, OwnIndex, bPopped) : Context.PushExecutionStackFrame(*Child);
        if (bPopped)
        {
            continue;
        }
        // The hold keeps the frame's memory readable but not its place on the stack. If the
        // child's run removed or replaced this frame, the node must not go on pushing children, so
        // it leaves with Stopped.
        if (!Context.IsFrameAt(OwnFrame, OwnIndex))
        {
            return EStatus::Stopped;
        }
        const EAction After =
            bChildExecutedHook ? OnChildExecuted(Given, ChildStatus, Context, true) : BaseChildAction(*this, Given, ChildStatus, Context, true);
        // Continue and Retry both lead to another turn. As the indices already point at the step
        // just run, Retry moves on to the next step unless a hook has changed them.
        if (After == EAction::Return)
        {
            return Given;
        }
        if (After == EAction::Wait)
        {
            return EStatus::Running;
        }
    }
}

FString FOstraAILogicNode::GetDisplayText() const
{
    FString Text;
    // Every badge is followed by a space, so a node without badges shows its bare label. The badge
    // colours are not used here.
    for (const auto& [Badge, Color] : GetBadges())
    {
        Text += Badge + " ";
    }
    return Text + GetLabel();
}

bool FOstraAILogicNode::HasDecoratorOfType(const UScriptStruct* DecoratorStruct) const
{
    for (const FInstancedStruct& Entry : Decorators)
    {
        // Derived decorator types count as well, so passing a base struct finds all its variants.
        // Entries without a struct are skipped.
        if (Entry.GetScriptStruct() && Entry.GetScriptStruct()->IsChildOf(DecoratorStruct))
        {
            return true;
        }
    }
    return false;
}

bool FOstraAILogicNode::HasLogicalOperator() const { return HasDecoratorOfType(FOstraAILogicNodeDecorator_LogicalOperator::StaticStruct()); }

bool FOstraAILogicNode::IsA(const UScriptStruct* Struct) const { return GetScriptStruct()->IsChildOf(Struct); }

uint16 FOstraAILogicNode::WorkOutWalkFacts() const
{
    // This bit is set for every node, so facts that were worked out differ from a value of 0 even
    // when nothing else applies.
    uint16 Facts = WalkFactsKnown;
    Facts |= HasInstanceData() ? WalkHasData : 0;
    Facts |= HasInstanceData() && GetInstanceDataScope() == EOstraAILogicTree_InstanceDataScope::StackFrame ? WalkOwnFrameData : 0;
    Facts |= IsA<FOstraAILogicNode_FilterBase>() ? WalkFilter : 0;
    Facts |= IsInclude() ? WalkInclude : 0;
    Facts |= GetAliasName().IsNone() ? 0 : WalkAliasLink;
    Facts |= Decorators.empty() ? 0 : WalkDecorated;
    Facts |= IsA<FOstraAILogicNode_Behavior>() ? WalkBehavior : 0;
    Facts |= IsA<FOstraAILogicNode_Phase>() ? WalkPhase : 0;
    Facts |= IsA<FOstraAILogicNode_Task>() ? WalkTask : 0;
    // An alias name rules this out even if the node lists its own children, because GetChildren
    // may then answer with another node's array. RecordStepTable relies on this when it reads
    // Children directly.
    Facts |= ListsOwnChildren() && GetAliasName().IsNone() ? WalkOwnChildren : 0;
    const UScriptStruct* DataType = GetInstanceDataType();
    Facts |= DataType && DataType->IsChildOf(FOstraAILogicNode_InstanceData::StaticStruct()) ? WalkChildLoopData : 0;
    for (const FInstancedStruct& Entry : Decorators)
    {
        const UScriptStruct* Struct = Entry.GetScriptStruct();
        if (Struct && Struct->IsChildOf(FOstraAILogicNodeDecorator_LogicalOperator::StaticStruct()))
        {
            Facts |= WalkOperator;
            Facts |= Struct->IsChildOf(FOstraAILogicNodeDecorator_And::StaticStruct()) ? WalkOperatorAnd : 0;
            Facts |= Struct->IsChildOf(FOstraAILogicNodeDecorator_Or::StaticStruct()) ? WalkOperatorOr : 0;
            // The first operator decorator settles the kind: a node with an And followed by an Or
            // is treated as an And.
            break;
        }
    }
    return Facts;
}

bool FOstraAILogicNode::AssignPropertyOverride(const FOstraAI_Include_OverriddenData& Override, std::string_view PropertyPath, uint32 Flags,
                                               const UScriptStruct* TargetStruct, void* Target, bool bSilent)
{
    if (!TargetStruct || !Target || PropertyPath.empty())
    {
        return false;
    }
    // The path is resolved inside Target, so Resolved.Value points at the member itself and the
    // import below writes straight into it.
    const FPropertyPathResolution Resolved = FPropertyPath(PropertyPath).Resolve(TargetStruct, Target);
    if (!Resolved.IsValid() || !Resolved.Type || !Resolved.Value)
    {
        return false;
    }
    FPropertyImportContext Import;
    if (!Resolved.Type->ImportText(Override.Data, Resolved.Value, Import))
    {
        return false;
    }
    // The node is marked only after the text was imported, so a failed override leaves its type as
    // it was. bSilent suppresses this mark, not the write.
    if (!bSilent && IncludedNodeType != EOstraGenericTreeIncludedNodeType::Overridden)
    {
        IncludedNodeType = EOstraGenericTreeIncludedNodeType::Overridden;
    }
    return true;
}

// Lets a looping child list start over at most once per engine frame, so that children finishing
// at once cannot keep the loop turning within one frame. The caller has to keep LastWrapFrame
// between calls.
bool OstraAILogicTree::AllowWrapThisFrame(int32& LastWrapFrame, uint16 LastSubNodeIndex, int32 NumChildren, int32 EngineFrame)
{
    // A step that does not end on the last child is no wrap: it is allowed and leaves
    // LastWrapFrame alone. With 3 children and a last index of 2 the test below applies: the first
    // call in frame 100 stores 100 and passes, a second is refused, and frame 101 passes again.
    if (int32(LastSubNodeIndex) + 1 != NumChildren)
    {
        return true;
    }
    if (LastWrapFrame == EngineFrame)
    {
        return false;
    }
    LastWrapFrame = EngineFrame;
    return true;
}
