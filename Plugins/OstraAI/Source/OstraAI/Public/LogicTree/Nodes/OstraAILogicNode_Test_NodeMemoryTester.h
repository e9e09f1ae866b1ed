#pragma once
// A test task that counts its begins in the instance-data scope it names and can run for a while, so tests of the
// runtime see where instance data lives.
#include "LogicTree/Nodes/OstraAILogicNode_Task.h"

struct FOstraAILogicNode_Test_MemoryTester_InstanceData
{
    QS_STRUCT(FOstraAILogicNode_Test_MemoryTester_InstanceData)
    int32 BeginCount = 0;
    // World seconds of the last begin.
    float StartTime = 0.0f;
};

struct FOstraAILogicNode_Test_NodeMemoryTester : FOstraAILogicNode_Task
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Test_NodeMemoryTester, FOstraAILogicNode_Task)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override;
    const UScriptStruct* GetInstanceDataType() const override { return FOstraAILogicNode_Test_MemoryTester_InstanceData::StaticStruct(); }
    EOstraAILogicTree_InstanceDataScope GetInstanceDataScope() const override { return DataScope; }
    void OnInitializeInstanceData(FInstancedStruct& InstanceData, FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override;

    EOstraAILogicTree_InstanceDataScope DataScope = EOstraAILogicTree_InstanceDataScope::StackFrame;
    // Seconds the node runs after it begins; 0 or less finishes at once.
    float WaitDuration = 0.0f;
};
