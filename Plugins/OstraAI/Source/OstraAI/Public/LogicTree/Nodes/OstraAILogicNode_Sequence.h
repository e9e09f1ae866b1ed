#pragma once
// Runs its children once, in order; in BreakOnFailure mode it ends Failed at the first child that failed. A child
// that keeps running keeps the sequence running.
#include "LogicTree/OstraAILogicNode.h"

QS_ENUM(EOstraAILogicNode_Sequence_Mode, uint8, Default = 0, BreakOnFailure = 1)

struct FOstraAILogicNode_Sequence : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Sequence, FOstraAILogicNode)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FColor GetBackgroundColor() const override { return FColor{255, 255, 255, 255}; }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.Task"); }
    FString GetLabel() const override;
    FGameplayTag GetTypeTag() const override;
    EOstraAILogicTree_ChildAction OnPreExecuteChild(EOstraAILogicTree_TaskRunStatus& OutStatus, EOstraAILogicTree_TaskRunStatus LastChildStatus,
                                                    FOstraAILogicTree_ExecutionContext& Context, bool bInLoop) const override;

    // Shown in the label; may be empty.
    FString Name;
    EOstraAILogicNode_Sequence_Mode Mode = EOstraAILogicNode_Sequence_Mode::Default;
};
