#pragma once
// The base of the filter nodes: a test that lets its branch run. A filter without children heads a compound chain
// of the siblings after it, joined by And/Or decorators; one that passes runs its children in order and ends with
// their result, and without children it succeeds at once.
#include "LogicTree/OstraAILogicNode.h"

struct FOstraAILogicNode_FilterBase : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_FilterBase, FOstraAILogicNode)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FColor GetBackgroundColor() const override { return FColor{0x90, 0x30, 0xFF, 255}; }
    bool PassesFilter(FOstraAILogicTree_ExecutionContext& Context) const override { return MeetsCriteria(Context); }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnEndExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    virtual bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const { return false; }
};

namespace OstraAILogicTree
{
// "OstraGenericTree.Icon.<word>" for the first of the tag's category segments (".Group" Folder, ".Move" Movement,
// ...); QuestionMark for none.
FName GetIconNameForTag(const FGameplayTag& Tag);
} // namespace OstraAILogicTree
