/*
 * Runs the children of a logic tree node in three ways: one after another, one picked at random,
 * or over and over. The sequence and the loop only steer the walk over their children, by saying
 * whether it may go on, which index comes next and when to start again. The random node collects
 * its options when it begins, picks one, pushes it as a new stack frame and later reads its status
 * back on tick. The loop's pass counter and the shuffle's used options live in instance data
 * fetched through the execution context, so a run leaves the const nodes themselves unchanged.
 */
#include "LogicTree/Nodes/OstraAILogicNode_FilterBase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Loop.h"
#include "LogicTree/Nodes/OstraAILogicNode_Random.h"
#include "LogicTree/Nodes/OstraAILogicNode_Sequence.h"
#include "LogicTree/OstraAILogicNodeDecorator.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeQuery.h"
#include "LogicTree/OstraAILogicTreeRandom.h"
#include "LogicTree/OstraAILogicTreePool.h"
#include "OstraAITags.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Sequence, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, Mode);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_ShuffleRandom_InstanceData, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Random, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, InstanceDataScope);
    QS_PROPERTY(S, Algorithm);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Loop_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, RemainingIterations);
    QS_PROPERTY(S, LastWrapFrame);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Loop, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, LoopMode);
    QS_PROPERTY(S, LoopCount);
})

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;
using EAction = EOstraAILogicTree_ChildAction;
} // namespace

// --- sequence -----------------------------------------------------------------------------------------------------

FString FOstraAILogicNode_Sequence::GetLabel() const
{
    FString Label = "Sequence";
    if (!Name.empty())
    {
        Label += ": " + Name;
    }
    if (Mode == EOstraAILogicNode_Sequence_Mode::BreakOnFailure)
    {
        Label += " [Break on Failure]";
    }
    return Label;
}

FGameplayTag FOstraAILogicNode_Sequence::GetTypeTag() const { return TAG_OstraAI_Action_Sequence; }

EOstraAILogicTree_ChildAction FOstraAILogicNode_Sequence::OnPreExecuteChild(EOstraAILogicTree_TaskRunStatus& OutStatus,
                                                                            EOstraAILogicTree_TaskRunStatus LastChildStatus,
                                                                            FOstraAILogicTree_ExecutionContext& Context, bool bInLoop) const
{
    // Only this mode lets a failed child end the sequence early; in any other mode the walk goes
    // on to the next child.
    if (Mode == EOstraAILogicNode_Sequence_Mode::BreakOnFailure && LastChildStatus == EStatus::Failed)
    {
        OutStatus = EStatus::Failed;
        return EAction::Return;
    }
    // OutStatus is overwritten on each call, so outside BreakOnFailure an earlier failure is
    // forgotten once a later child succeeds.
    OutStatus = LastChildStatus;
    return EAction::Continue;
}

// --- random -------------------------------------------------------------------------------------------------------

FString FOstraAILogicNode_Random::GetLabel() const
{
    switch (Algorithm)
    {
    case EOstraAILogicNode_Random_Algorithm::WeightedRandom:
        return "Random: Weighted";
    case EOstraAILogicNode_Random_Algorithm::ShuffleRandom:
        return "Random: Shuffle";
    case EOstraAILogicNode_Random_Algorithm::Default:
        break;
    }
    return "Random: Default";
}

FGameplayTag FOstraAILogicNode_Random::GetTypeTag() const { return TAG_OstraAI_Action_Random; }

FString FOstraAILogicNode_Random::ValidateNode(const UOstraGenericTree* Tree, bool bLog, FString Errors) const
{
    if (Children.empty() && bEnabled)
    {
        Errors += "Random has no children (disable the node or delete it if is not needed)\n";
    }
    else if (Children.size() == 1)
    {
        Errors += "Random has only one children (random is not needed, the node will be always selected)\n";
    }
    else
    {
        int32 Enabled = 0;
        int32 Chances = 0;
        for (const FInstancedStruct& Entry : Children)
        {
            const FOstraAILogicNode* Child = Entry.GetPtr<FOstraAILogicNode>();
            if (!Child)
            {
                continue;
            }
            Enabled += Child->bEnabled ? 1 : 0;
            for (const FInstancedStruct& Decorator : Child->Decorators)
            {
                // Compares the exact struct type, so a decorator type derived from this one is not
                // counted.
                Chances += Decorator.GetScriptStruct() == FOstraAILogicNodeDecorator_RandomChance::StaticStruct() ? 1 : 0;
            }
        }
        if (Enabled == 0)
        {
            Errors += "Random has no enabled children\n";
        }
        else if (Enabled == 1)
        {
            Errors += "Random has only one enabled children (random is not needed, the node will be always selected)\n";
        }
        if (Algorithm == EOstraAILogicNode_Random_Algorithm::WeightedRandom && Enabled != Chances)
        {
            Errors += "Random is using WeightedRandom algorithm and not every child has OstraAILogicNodeDecorator_RandomChance decorator\n";
        }
    }
    // Errors is a running text: it is extended here and then moved on, so the base class check
    // adds to the problems already found.
    return FOstraAILogicNode::ValidateNode(Tree, bLog, std::move(Errors));
}

std::vector<const FOstraAILogicNode*> FOstraAILogicNode_Random::CollectOptions(FOstraAILogicTree_ExecutionContext& Context) const
{
    FOstraAITreeQueryCriteria Criteria;
    Criteria.NodeTypes = std::vector<const UScriptStruct*>{FOstraAILogicNode_FilterBase::StaticStruct()};
    // Both rules look at the filter base type: a node that is not a filter is accepted as an
    // option and ends the walk on its branch, while filters are walked through. An option can
    // therefore sit several levels below this node.
    Criteria.StopRule = FOstraAITreeQueryRule{EOstraAITreeQueryMatchMode::NotTypeDerived, true};
    Criteria.AcceptRule = FOstraAITreeQueryRule{EOstraAITreeQueryMatchMode::NotTypeDerived, false};
    Criteria.bNodeOnly = true;
    // Filters are evaluated during the query, so the options depend on the state at this moment
    // and can differ from one start to the next.
    Criteria.bIgnoreFilters = false;
    Criteria.bFollowAliasLinks = true;
    std::vector<FOstraAITreeQueryResult> Results;
    OstraAILogicTreeQuery::QueryTree(this, Context, Criteria, Results);
    std::vector<const FOstraAILogicNode*> Options;
    Options.reserve(Results.size());
    for (const FOstraAITreeQueryResult& Result : Results)
    {
        if (Result.Node)
        {
            Options.push_back(Result.Node);
        }
    }
    return Options;
}

// Multiplies the chances found on the way from the option up to this node, which itself is left
// out. An option with chance 20 under a filter with chance 50 weighs 1000, while an option with no
// chance on its path weighs 1. The null check ends the climb if the parent chain does not pass
// through this node.
float FOstraAILogicNode_Random::GetOptionWeight(const FOstraAILogicNode& Option) const
{
    float Weight = 1.0f;
    for (const FOstraAILogicNode* Node = &Option; Node && Node != this; Node = Node->Parent)
    {
        for (const FInstancedStruct& Entry : Node->Decorators)
        {
            if (const auto* Chance = Entry.GetPtr<FOstraAILogicNodeDecorator_RandomChance>())
            {
                // A negative chance counts as 0, which makes the whole product 0 and keeps the
                // option from being drawn. Only the first chance decorator on each node is used.
                Weight *= float(std::max(Chance->Chance, 0));
                break;
            }
        }
    }
    return Weight;
}

// Walks the weights and takes each one off R until R falls inside an option's share. With weights
// 1, 0, 3 and R = 2.5, the first leaves 1.5, the second is skipped, and 3 > 1.5 gives index 2.
// Returns -1 if no weight is large enough to be drawn.
int32 FOstraAILogicNode_Random::PickWeighted(const std::vector<float>& Weights, float R)
{
    int32 LastPositive = -1;
    for (size_t I = 0; I < Weights.size(); ++I)
    {
        const float Weight = Weights[I];
        // Written as a negated comparison so that a NaN weight is skipped too.
        if (!(Weight > 1e-8f))
        {
            continue;
        }
        if (Weight > R)
        {
            return int32(I);
        }
        R -= Weight;
        LastPositive = int32(I);
    }
    // Rounding can leave r at the sum: the walk then ends on the last option that could be drawn at all.
    return LastPositive;
}

// Fails when there is nothing to pick; otherwise the choice is made once here and the chosen node
// runs in a frame of its own.
EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Random::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    // The diagnostics of an empty choice are for development builds; here the node just fails.
    if (Children.empty())
    {
        return EStatus::Failed;
    }
    if (std::none_of(Children.begin(), Children.end(), [](const FInstancedStruct& Entry) {
            const FOstraAILogicNode* Child = Entry.GetPtr<FOstraAILogicNode>();
            return Child && Child->bEnabled;
        }))
    {
        return EStatus::Failed;
    }
    const std::vector<const FOstraAILogicNode*> Options = CollectOptions(Context);
    if (Options.empty())
    {
        return EStatus::Failed;
    }
    const int32 Count = int32(Options.size());
    const FOstraAILogicNode* Chosen = nullptr;
    switch (Algorithm)
    {
    case EOstraAILogicNode_Random_Algorithm::Default:
        Chosen = Options[size_t(OstraAILogicTree::IndexFromUnit(OstraAILogicTree::DrawScaledUnit(), Count))];
        break;
    case EOstraAILogicNode_Random_Algorithm::WeightedRandom:
    {
        std::vector<float> Weights;
        Weights.reserve(Options.size());
        float Sum = 0.0f;
        for (const FOstraAILogicNode* Option : Options)
        {
            Weights.push_back(GetOptionWeight(*Option));
            Sum += Weights.back();
        }
        // With every weight at 0 there is nothing to draw from, so the node fails rather than fall
        // back to an even pick.
        if (!(Sum > 0.0f))
        {
            return EStatus::Failed;
        }
        const int32 Index = PickWeighted(Weights, OstraAILogicTree::DrawScaledUnit() * Sum);
        if (Index < 0)
        {
            return EStatus::Failed;
        }
        Chosen = Options[size_t(Index)];
        break;
    }
    case EOstraAILogicNode_Random_Algorithm::ShuffleRandom:
    {
        auto* Bag = Context.GetNodeInstanceData<FOstraAILogicNode_ShuffleRandom_InstanceData>(*this);
        std::vector<const FOstraAILogicNode*> Candidates;
        for (const FOstraAILogicNode* Option : Options)
        {
            // Without instance data nothing is remembered, so every option is a candidate and the
            // shuffle becomes an even draw.
            if (!Bag || !Bag->UsedOptions.contains(Option))
            {
                Candidates.push_back(Option);
            }
        }
        // Options is not empty here, so no candidates means that a bag exists and holds all the
        // current options. Clearing it starts a new round, in which the option drawn last can come
        // up again at once.
        if (Candidates.empty())
        {
            Bag->UsedOptions.clear();
            Candidates = Options;
        }
        Chosen = Candidates[size_t(OstraAILogicTree::IndexFromUnit(OstraAILogicTree::DrawScaledUnit(), int32(Candidates.size())))];
        if (Bag)
        {
            Bag->UsedOptions.insert(Chosen);
        }
        break;
    }
    }
    // The frame starts at the Started markers rather than at a child index, so the chosen node is
    // entered from its beginning.
    auto Step = OstraAILogicTreePool::MakeShared<FOstraAILogicComplexNode>();
    Step->Index = FOstraAILogicComplexNode::Started;
    Step->LastSubNodeIndex = FOstraAILogicComplexNode::Started;
    Step->Node = Chosen;
    Step->bValid = true;
    const EStatus Pushed = Context.PushExecutionStackFrame(Step);
    EStatus Answer = EStatus::Failed;
    // Answer is used only when OnChildExecuted asks to return; any other action counts as a
    // failure, because no second option is tried.
    return OnChildExecuted(Answer, Pushed, Context, false) == EAction::Return ? Answer : EStatus::Failed;
}

// The result is read from this node's own frame, so that frame must be on top; with another node
// or no frame there, the tick fails.
EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Random::OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const
{
    const auto& Top = Context.GetTopFrame();
    return Top && Top->GetNode() == this ? Top->LastChildStatus : EStatus::Failed;
}

// --- loop ---------------------------------------------------------------------------------------------------------

FString FOstraAILogicNode_Loop::GetLabel() const
{
    return LoopMode == EOstraAILogicNode_Loop_Mode::Count ? QS::Printf("Loop: %dx", LoopCount) : FString("Loop");
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Loop::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    if (auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Loop_InstanceData>(*this))
    {
        // The counter includes the first pass and is set again at each start, so an earlier run
        // leaves nothing behind.
        Data->RemainingIterations = LoopMode == EOstraAILogicNode_Loop_Mode::Count ? uint16(LoopCount) : FOstraAILogicNode_Loop_InstanceData::Endless;
    }
    return Execute(Context);
}

uint16 FOstraAILogicNode_Loop::GetNextChildIndex(FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Loop_InstanceData>(*this);
    if (!Data)
    {
        return FOstraAILogicComplexNode::None;
    }
    const uint16 Next = GetNextSiblingIndex(Data->CurrentChildIndex, Data->LastSubNodeIndex, &Context);
    // A next sibling is returned as it is. The child count is checked as well, so that a loop
    // without children gets None instead of wrapping to index 0.
    if (Next != FOstraAILogicComplexNode::None || CountChildren(&Context) == 0)
    {
        return Next;
    }
    if (Data->RemainingIterations == FOstraAILogicNode_Loop_InstanceData::Endless)
    {
        return 0;
    }
    // A count of 0 wraps below zero to the endless value: that loop never ends.
    --Data->RemainingIterations;
    // Reached once at the end of each pass. With a count of 3 the counter goes to 2 and 1, each
    // time restarting at child 0, then to 0, which ends the loop after three passes.
    return Data->RemainingIterations == 0 ? FOstraAILogicComplexNode::None : uint16(0);
}

// Asks whether the loop may wrap in the current engine frame, based on the frame stored for the
// last wrap. Without instance data it answers true, and GetNextChildIndex then ends the loop with
// None.
bool FOstraAILogicNode_Loop::CanContinue(FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Loop_InstanceData>(*this);
    return !Data || OstraAILogicTree::AllowWrapThisFrame(Data->LastWrapFrame, Data->LastSubNodeIndex, CountChildren(&Context), Context.GetEngineFrameNumber());
}
