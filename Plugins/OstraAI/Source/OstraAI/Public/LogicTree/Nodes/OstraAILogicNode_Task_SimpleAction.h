#pragma once
// Performs one AI action through the agent and runs until the action has finished. Ending the task does not stop the
// action: it goes on under its own rules.
#include "LogicTree/Nodes/OstraAILogicNode_Task.h"
#include "Object/WeakObjectPtr.h"

class UOstraAIActionExecutionContext;
struct FOstraAIActionDesc;

struct FOstraAILogicNode_Task_SimpleAction_InstanceData : FOstraAILogicNode_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Task_SimpleAction_InstanceData, FOstraAILogicNode_InstanceData)
    // Not reflected: the performed action; gone once the action is.
    TWeakObjectPtr<UOstraAIActionExecutionContext> Action;
    // When these or Params are set they replace the node's.
    FGameplayTagContainer Tags;
    // Put on the agent's ability system while the action runs.
    FGameplayTagContainer ASCLooseTags;
    FInstancedStruct Params;
};

struct FOstraAILogicNode_Task_SimpleAction : FOstraAILogicNode_Task
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Task_SimpleAction, FOstraAILogicNode_Task)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "Simple Action"; }
    FString GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup = false, bool bRunTimeDetail = false) const override;
    // The first "OstraAI.Action" tag of the authored params' tags, else of the authored tags (a search reads nodes
    // that do not run, so it sees what the tree holds).
    FGameplayTag GetTypeTag() const override;
    // The instance's params.
    FInstancedStruct GetParams(const FOstraAILogicTree_ExecutionContext* Context) const override;
    const UScriptStruct* GetInstanceDataType() const override { return FOstraAILogicNode_Task_SimpleAction_InstanceData::StaticStruct(); }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override;

    // What the task asks of the agent: the data's tags and params when it has either, else the node's.
    FOstraAIActionDesc MakeRequest(const FOstraAILogicNode_Task_SimpleAction_InstanceData& Data) const;
    // Running while the action exists and has not finished.
    static EOstraAILogicTree_TaskRunStatus ActionStatus(const UOstraAIActionExecutionContext* Action);

    FGameplayTagContainer Tags;
    FInstancedStruct Params;
};

// Succeeds at once; its label carries the text for reading a trace.
struct FOstraAILogicNode_Task_DebugLogWithFrame : FOstraAILogicNode_Task
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Task_DebugLogWithFrame, FOstraAILogicNode_Task)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "DebugLog: " + Text + " [#Frame]"; }
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override
    {
        return EOstraAILogicTree_TaskRunStatus::Succeeded;
    }

    FString Text;
};

// Has the simple spawner that summoned the agent despawn what it summoned, DespawnTime seconds from now (on the next
// tick for 0 or less); fails when no spawner of the world bound the agent. The timer lets a destroyed spawner go.
struct FOstraAILogicNode_Task_DespawnIfSummoned : FOstraAILogicNode_Task
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Task_DespawnIfSummoned, FOstraAILogicNode_Task)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "Despawn If Summoned"; }
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;

    float DespawnTime = 10.0f;
};
