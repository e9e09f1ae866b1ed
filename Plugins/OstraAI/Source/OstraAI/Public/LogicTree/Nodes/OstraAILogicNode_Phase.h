#pragma once
// A phase: the group of behaviours an agent may be in. It pushes the service's current behaviour when that is one
// of its direct children, and never finishes by itself.
#include "LogicTree/OstraAILogicNode.h"

struct FOstraAILogicNode_Phase : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Phase, FOstraAILogicNode)

    FColor GetBackgroundColor() const override;
    FString GetLabel() const override { return Name.ToString() + (bDefault ? " [Default]" : ""); }
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FOstraAILogicComplexNode GetNextChild(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        return EOstraAILogicTree_TaskRunStatus::Running;
    }
    bool HasInstanceData() const override { return false; }
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }

    FName Name;
    // The phase the service starts with.
    bool bDefault = false;
};
