#pragma once
// A step for testing trees: it runs for Ticks ticks of its coroutine, then succeeds. It does nothing in the world,
// so a trace of a tree made of it shows only the runtime's own steps.
#include "LogicTree/Nodes/OstraAILogicNode_Task.h"

struct FOstraAILogicNode_Test_Task_InstanceData
{
    QS_STRUCT(FOstraAILogicNode_Test_Task_InstanceData)
    int32 TicksDone = 0;
};

struct FOstraAILogicNode_Test_Task : FOstraAILogicNode_Task
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Test_Task, FOstraAILogicNode_Task)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "Test: " + Name.ToString(); }
    const UScriptStruct* GetInstanceDataType() const override { return FOstraAILogicNode_Test_Task_InstanceData::StaticStruct(); }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override;

    FName Name;
    // 0 or less: succeeds when it begins.
    int32 Ticks = 0;
};
