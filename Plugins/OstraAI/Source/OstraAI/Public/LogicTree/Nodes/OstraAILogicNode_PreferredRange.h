#pragma once
// Choosing what to do by the distance to the target. Designers mark alias nodes with a "Range" parameter (cm):
// SetPreferredRangeNodes writes the marked aliases to the board, and the best-node choice takes, among the aliases
// whose range holds the distance most deeply (strictly inside; ties compete together), one of their action nodes by
// weight. PerformBestNodeFromPreferredRangeNodes injects that node into MAIN.
#include "LogicTree/Nodes/OstraAILogicNode_Task.h"
#include "Object/Range.h"

#include <functional>

class UOstraAIBoard;
class UOstraAIStub;
struct FOstraAIService_LogicTree;

struct FOstraAILogicNode_Task_SetPreferredRangeNodes : FOstraAILogicNode_Task
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Task_SetPreferredRangeNodes, FOstraAILogicNode_Task)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override;
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        return EOstraAILogicTree_TaskRunStatus::Unset;
    }

    // Alias names, in order; unknown, disabled or range-less aliases are skipped.
    std::vector<FName> Nodes;
};

struct FOstraAILogicNode_Task_PerformBestNodeFromPreferredRangeNodes : FOstraAILogicNode_Task
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Task_PerformBestNodeFromPreferredRangeNodes, FOstraAILogicNode_Task)
    static FName InjectName();

    FOstraAILogicNode_Task_PerformBestNodeFromPreferredRangeNodes();
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "Perform Best Node From Preferred Range Nodes"; }
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    // The injected node runs on in its own frame.
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        return EOstraAILogicTree_TaskRunStatus::Succeeded;
    }
    EOstraAILogicTree_TaskRunStatus OnEndExecute(FOstraAILogicTree_ExecutionContext& Context) const override;

    // Not reflected: attacks, sequences and random nodes.
    FGameplayTagContainer ActionTags;
};

namespace OstraAILogicTree
{
// The best-node choice for the board's agent against Target among the nodes of the given action tags (and the
// predicate, when given); copies the chosen entry's range to the combat fragment's AttackRange. Null for none.
const FOstraAILogicNode* ChooseBestPreferredRangeNode(UOstraAIBoard& Board, FOstraAIService_LogicTree& Service, const UOstraAIStub* Target,
                                                      const FGameplayTagContainer& NodeTypes,
                                                      const std::function<bool(const FOstraAILogicNode&)>& Predicate = nullptr);
// The weighted pick of the choice for x = u * total: the first option of positive weight at which x reaches 0 or
// below; the first option when no weight is positive; -1 without options.
int32 PickPreferredRangeOption(const std::vector<float>& Weights, float Unit);
// The range of the board's list nearest the distance to Target among the entries with nodes of the types (a margin
// of 0 counts as inside); when none holds the distance, the entry whose node is named Alias (when given), else the
// nearest; the empty range [0, 0) without a counted entry.
FFloatRange SelectPreferredRange(const UOstraAIBoard& Board, FOstraAIService_LogicTree& Service, const UOstraAIStub* Target,
                                 const FGameplayTagContainer& NodeTypes, FName Alias);
} // namespace OstraAILogicTree
