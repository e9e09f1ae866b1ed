#pragma once
// Runs a state tree through an executor that the logic-tree service lends for the frame's life. The tree reads what
// the task hands it from its parameter "Params" (an FOstraAIParamsWrapper). An instant run plays the tree to its end
// within the begin step (stopping it after its last allowed update); otherwise the tree runs with the task.
#include "LogicTree/Nodes/OstraAILogicNode_Task.h"
#include "OstraAIEvent.h"
#include "OstraAIService_LogicTree.h"
#include "Object/InstancedStruct.h"
#include "Tags/GameplayTagContainer.h"

struct FOstraAIService_StateTreeTaskExecutor;

// What the task hands its state tree.
struct FOstraAIParamsWrapper
{
    QS_STRUCT(FOstraAIParamsWrapper)
    FGameplayTag TaskTag;
    FInstancedStruct Params;
    // The event that started the coroutine, when its scope data is one.
    FOstraAIEvent Event;
    FOstraAILogicTree_ExecutionContextHandle ExecutionContextHandle;
    // The task tag with the tags of the node's params.
    FGameplayTagContainer ActionTags;
};

struct FOstraAILogicNode_Task_StateTree_InstanceData : FOstraAILogicNode_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Task_StateTree_InstanceData, FOstraAILogicNode_InstanceData)
    // Borrowed from the service's pool; given back at the end.
    FOstraAIService_StateTreeTaskExecutor* Executor = nullptr;
};

struct FOstraAILogicNode_Task_StateTree : FOstraAILogicNode_Task
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Task_StateTree, FOstraAILogicNode_Task)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // "ST Task: " and the task tag (the reaction tag reads "Reaction"), then " * " and the params' description; "None"
    // when both are empty.
    FString GetLabel() const override;
    FGameplayTag GetTypeTag() const override { return TaskTag; }
    const UScriptStruct* GetInstanceDataType() const override { return FOstraAILogicNode_Task_StateTree_InstanceData::StaticStruct(); }
    // An instant run answers Succeeded, or Failed when the tree itself failed; with bWaitUntilActionComplete it runs
    // on while the agent performs an action tagged TaskTag.
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override;
    // Stops a tree still running and gives the executor back.
    EOstraAILogicTree_TaskRunStatus OnEndExecute(FOstraAILogicTree_ExecutionContext& Context) const override;

    // What the tree receives when the task begins in the context.
    FOstraAIParamsWrapper MakeParamsWrapper(FOstraAILogicTree_ExecutionContext& Context) const;

    bool bInstantTreeExecution = false;
    bool bWaitUntilActionComplete = false;
    FInstancedStruct Params;
    FGameplayTag TaskTag;
};
