#pragma once
// Lets its branch keep running while the logic tree is suspended: its own step may run, and its frame passes the
// permission on to the frames above it.
#include "LogicTree/OstraAILogicNode.h"

struct FOstraAILogicNode_Experimental_IgnoreSuspension : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Experimental_IgnoreSuspension, FOstraAILogicNode)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "[Experimental] Ignore Suspension"; }
    FColor GetBackgroundColor() const override { return FColor{255, 255, 255, 255}; }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.Task"); }
    std::optional<bool> GetSuspensionOverride() const override { return true; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
};
