/*
 * Lets an AI choose what to perform by its distance to the target. One task resolves aliased nodes
 * to pairs of a distance range and a node handle and stores them in PreferredRangeNodes on the
 * board; the other reads that list, picks a node through ChooseBestPreferredRangeNode and injects
 * it into the running processing instance. The first must have filled the list before the second
 * runs, which otherwise fails. SelectPreferredRange reads the same list but just reports a range,
 * while ChooseBestPreferredRangeNode also writes the chosen range to Combat.AttackRange.
 */
#include "LogicTree/Nodes/OstraAILogicNode_PreferredRange.h"

#include "LogicTree/Nodes/OstraAILogicNode_Alias.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTree/OstraAILogicTreeRandom.h"
#include "OstraAIBoard.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <limits>
#include <map>

QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task_SetPreferredRangeNodes, "OstraAI", [](auto& S) { QS_PROPERTY(S, Nodes); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task_PerformBestNodeFromPreferredRangeNodes, "OstraAI")

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;

// Null when the context has no stub or the stub has no board, so callers must check the result.
UOstraAIBoard* ContextBoard(const FOstraAILogicTree_ExecutionContext& Context)
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    return Stub ? Stub->GetAIBoard() : nullptr;
}
} // namespace

FString FOstraAILogicNode_Task_SetPreferredRangeNodes::GetLabel() const
{
    std::vector<FString> Names;
    for (const FName& Name : Nodes)
    {
        Names.push_back(Name.ToString());
    }
    return "Set Preferred Range Nodes: " + QS::Join(Names, ", ");
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_SetPreferredRangeNodes::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    UOstraAIBoard* Board = ContextBoard(Context);
    FOstraAIService_LogicTree* Service = Context.GetService();
    if (!Board || !Service)
    {
        return EStatus::Succeeded;
    }
    // Each run replaces the whole list, so an empty Nodes leaves the board without preferred
    // ranges. If the service is missing, the old list stays and the task still succeeds.
    Board->PreferredRangeNodes.clear();
    // Names without an alias or without a float-range "Range" are development warnings only: skipped.
    for (const FName& Name : Nodes)
    {
        const FOstraAILogicNode* Alias = Service->FindAlias(Name);
        if (!Alias || !Alias->bEnabled)
        {
            continue;
        }
        const FInstancedPropertyBag* Parameters = Alias->GetParameterBag();
        if (!Parameters)
        {
            continue;
        }
        const auto Range = Parameters->GetValueStruct<FFloatRange>(FName("Range"));
        // Two separate misses: the lookup can return no value, or a value that is a null pointer.
        if (!Range.HasValue() || !Range.GetValue())
        {
            continue;
        }
        // The range is stored beside a handle instead of a node pointer, and readers resolve the
        // handle anew each time they use the entry.
        Board->PreferredRangeNodes.push_back({*Range.GetValue(), Service->GetNodeHandle(Alias)});
    }
    return EStatus::Succeeded;
}

FName FOstraAILogicNode_Task_PerformBestNodeFromPreferredRangeNodes::InjectName()
{
    static const FName Name("PerformBestNodeFromPreferredRangeNodes");
    return Name;
}

FOstraAILogicNode_Task_PerformBestNodeFromPreferredRangeNodes::FOstraAILogicNode_Task_PerformBestNodeFromPreferredRangeNodes()
{
    // These tags are passed as NodeTypes to ChooseBestPreferredRangeNode, so they decide which
    // nodes found from a stored entry may compete.
    ActionTags.AddTag(TAG_OstraAI_Action_Attack);
    ActionTags.AddTag(TAG_OstraAI_Action_Sequence);
    ActionTags.AddTag(TAG_OstraAI_Action_Random);
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_PerformBestNodeFromPreferredRangeNodes::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    UOstraAIBoard* Board = ContextBoard(Context);
    FOstraAIService_LogicTree* Service = Context.GetService();
    if (!Board || !Service || !Context.ProcessingInstance)
    {
        return EStatus::Failed;
    }
    // OnEndExecute takes this tag off again, so the two methods must stay paired.
    Board->AddTag(TAG_OstraAI_CharacterState_PerformingBestNodeInject);
    const UOstraAIStub* Target = Board->GetTarget();
    if (!Target)
    {
        return EStatus::Failed;
    }
    const FOstraAILogicNode* Best = OstraAILogicTree::ChooseBestPreferredRangeNode(*Board, *Service, Target, ActionTags);
    if (!Best)
    {
        return EStatus::Failed;
    }
    // A started injection leaves the task Running, not Succeeded, so the tag set above stays on
    // the board until the task ends.
    const bool bStarted = Context.ProcessingInstance->StartInject(FOstraAILogicComplexNode::MakeStarted(Best), InjectName(),
                                                                  FOstraAILogicTree_ProcessingInstance::MainCoroutineName(),
                                                                  EOstraAILogicTree_InjectMode::PushStackFrame, nullptr);
    return bStarted ? EStatus::Running : EStatus::Failed;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_PerformBestNodeFromPreferredRangeNodes::OnEndExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    if (UOstraAIBoard* Board = ContextBoard(Context))
    {
        Board->RemoveTag(TAG_OstraAI_CharacterState_PerformingBestNodeInject);
    }
    return EStatus::Succeeded;
}

namespace OstraAILogicTree
{
// Weighted pick: Unit scales the total weight, and the weights are then taken off one by one until
// nothing is left. With weights 1, 0, 3 and Unit 0.5, X starts at 2, drops to 1, then to -2,
// giving index 2; with Unit 0.25 it starts at 1 and stops at index 0. Returns -1 only for an empty
// list.
int32 PickPreferredRangeOption(const std::vector<float>& Weights, float Unit)
{
    if (Weights.empty())
    {
        return -1;
    }
    float Total = 0.0f;
    for (const float Weight : Weights)
    {
        Total += std::max(Weight, 0.0f);
    }
    // With no positive weight the first option wins rather than none. The negated test also
    // catches a NaN total.
    if (!(Total > 0.0f))
    {
        return 0;
    }
    float X = Unit * Total;
    int32 LastPositive = -1;
    for (size_t I = 0; I < Weights.size(); ++I)
    {
        // Without this skip, a Unit of 0 would stop at a leading option whose weight is zero.
        if (!(Weights[I] > 0.0f))
        {
            continue;
        }
        X -= Weights[I];
        LastPositive = int32(I);
        if (X <= 0.0f)
        {
            return int32(I);
        }
    }
    // Reached when rounding, or a Unit above 1, leaves X above zero after the last subtraction.
    return LastPositive;
}

// Leaves the board unchanged. A range that holds the distance comes first, then the range of the
// entry named Alias, then the nearest range. Without a usable entry the result is the empty range
// from 0 up to but excluding 0.
FFloatRange SelectPreferredRange(const UOstraAIBoard& Board, FOstraAIService_LogicTree& Service, const UOstraAIStub* Target,
                                 const FGameplayTagContainer& NodeTypes, FName Alias)
{
    const UOstraAIStub* Self = Board.GetAIStub();
    const FVector From = Self ? Self->GetStubLocation() : FVector::ZeroVector();
    const FVector To = Target ? Target->GetStubLocation() : FVector::ZeroVector();
    const float Distance = float((From - To).Size());
    FFloatRange Best{FFloatRangeBound::Inclusive(0.0f), FFloatRangeBound::Exclusive(0.0f)};
    float BestMargin = std::numeric_limits<float>::max();
    for (const UOstraAIBoard::FPreferredRangeNode& Entry : Board.PreferredRangeNodes)
    {
        const FOstraAILogicNode* Node = Service.FindNodeByHandle(Entry.Node);
        std::map<const FOstraAILogicNode*, float> Found;
        if (Node)
        {
            Service.QueryNodes(Found, Node, NodeTypes);
        }
        if (Found.empty())
        {
            continue;
        }
        // Signed distance to the nearer end: negative inside the range, zero on an end, positive
        // outside. For 200 to 500, a distance of 300 gives max(-200, -100) = -100 and 600 gives
        // max(100, -400) = 100. The smallest margin is therefore the range the distance sits
        // deepest in.
        const float Margin = std::max(Distance - Entry.Range.UpperBound.Value, Entry.Range.LowerBound.Value - Distance);
        // The strict comparison keeps the earlier of two equal entries.
        if (Margin < BestMargin)
        {
            Best = Entry.Range;
            BestMargin = Margin;
        }
    }
    if (!Board.PreferredRangeNodes.empty() && BestMargin <= 0.0f)
    {
        return Best;
    }
    if (!Alias.IsNone())
    {
        for (const UOstraAIBoard::FPreferredRangeNode& Entry : Board.PreferredRangeNodes)
        {
            const FOstraAILogicNode* Node = Service.FindNodeByHandle(Entry.Node);
            // This search does not ask for options of NodeTypes, so it can return a range the loop
            // above skipped.
            if (Node && Node->GetNodeName() == Alias)
            {
                return Entry.Range;
            }
        }
    }
    return Best;
}

// Returns null when a stub is missing, when no range strictly holds the distance or when Predicate
// refuses the candidates. Nodes of the best range enter one weighted draw, and ranges tied for
// best share it. Since the winner's range is written to the board, a call is more than a query.
const FOstraAILogicNode* ChooseBestPreferredRangeNode(UOstraAIBoard& Board, FOstraAIService_LogicTree& Service, const UOstraAIStub* Target,
                                                      const FGameplayTagContainer& NodeTypes, const std::function<bool(const FOstraAILogicNode&)>& Predicate)
{
    const UOstraAIStub* Self = Board.GetAIStub();
    if (!Target || !IsValid(Target) || !Self || !IsValid(Self))
    {
        return nullptr;
    }
    const float Distance = float((Self->GetStubLocation() - Target->GetStubLocation()).Size());
    float Best = std::numeric_limits<float>::max();
    std::vector<std::pair<const FOstraAILogicNode*, float>> Candidates;
    std::vector<std::pair<const FOstraAILogicNode*, size_t>> Sources;
    for (size_t EntryIndex = 0; EntryIndex < Board.PreferredRangeNodes.size(); ++EntryIndex)
    {
        const UOstraAIBoard::FPreferredRangeNode& Entry = Board.PreferredRangeNodes[EntryIndex];
        std::map<const FOstraAILogicNode*, float> FoundMap;
        Service.QueryNodes(FoundMap, Service.FindNodeByHandle(Entry.Node), NodeTypes);
        if (FoundMap.empty())
        {
            continue;
        }
        // The options compete in the tree's order.
        std::vector<std::pair<const FOstraAILogicNode*, float>> Found(FoundMap.begin(), FoundMap.end());
        // The map is ordered by pointer, which can differ between runs; sorting by Id makes the
        // same draw pick the same node.
        std::sort(Found.begin(), Found.end(), [](const auto& A, const auto& B) { return A.first->Id.Id < B.first->Id.Id; });
        const float Margin = std::max(Distance - Entry.Range.UpperBound.Value, Entry.Range.LowerBound.Value - Distance);
        // Unlike in SelectPreferredRange, a margin of zero is not enough: at distance 500, a range
        // ending at 500 is left out. A margin equal to Best passes, so its nodes join the draw.
        if (!(Margin < 0.0f) || Margin > Best)
        {
            continue;
        }
        if (Margin < Best)
        {
            Candidates.clear();
        }
        for (const auto& [Node, Weight] : Found)
        {
            Sources.emplace_back(Node, EntryIndex);
            if (!Predicate || Predicate(*Node))
            {
                Candidates.emplace_back(Node, Weight);
            }
        }
        Best = Margin;
    }
    if (Candidates.empty())
    {
        return nullptr;
    }
    std::vector<float> Weights;
    for (const auto& Candidate : Candidates)
    {
        Weights.push_back(Candidate.second);
    }
    const int32 Pick = PickPreferredRangeOption(Weights, DrawScaledUnit());
    if (Pick < 0)
    {
        return nullptr;
    }
    const FOstraAILogicNode* Chosen = Candidates[size_t(Pick)].first;
    // The latest entry recorded for the node, as a map keyed by node keeps it.
    for (auto It = Sources.rbegin(); It != Sources.rend(); ++It)
    {
        // Sources still holds entries from ranges that were beaten later. Searching from the back
        // lands on a best-margin entry all the same, because a looser range is never recorded
        // after a tighter one.
        if (It->first == Chosen)
        {
            Board.Combat.AttackRange = Board.PreferredRangeNodes[It->second].Range;
            break;
        }
    }
    return Chosen;
}
} // namespace OstraAILogicTree
