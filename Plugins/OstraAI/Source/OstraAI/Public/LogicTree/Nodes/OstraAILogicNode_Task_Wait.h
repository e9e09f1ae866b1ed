#pragma once
// Waits Duration seconds, give or take a uniform draw within Deflection, never less than 0. Its settings live in the
// instance data, so includes and bindings can change them per tree.
#include "LogicTree/Nodes/OstraAILogicNode_Task.h"

struct FOstraAILogicNode_Task_Wait_InstanceData : FOstraAILogicNode_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Task_Wait_InstanceData, FOstraAILogicNode_InstanceData)
    // Seconds.
    float Duration = 0.0f;
    // Seconds either way.
    float Deflection = 0.0f;
    // Not reflected: what is left of the drawn wait.
    float RemainingTime = 0.0f;
};

struct FOstraAILogicNode_Task_Wait : FOstraAILogicNode_Task
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Task_Wait, FOstraAILogicNode_Task)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "Wait"; }
    // "Wait {0} sec" or "Wait {0} sec (+/- {1} sec)", localised, from the instance data.
    FString GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup = false, bool bRunTimeDetail = false) const override;
    const UScriptStruct* GetInstanceDataType() const override { return FOstraAILogicNode_Task_Wait_InstanceData::StaticStruct(); }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override;

    // The label of the settings, as the debug label words it.
    static FText DescribeWait(float Duration, float Deflection);
    // The two steps on the data alone, for callers that keep a wait outside a tree.
    static EOstraAILogicTree_TaskRunStatus BeginWait(FOstraAILogicNode_Task_Wait_InstanceData& Data);
    static EOstraAILogicTree_TaskRunStatus TickWait(FOstraAILogicNode_Task_Wait_InstanceData& Data, float DeltaSeconds);
};
