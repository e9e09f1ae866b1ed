#pragma once
// Nodes that end running work: the break unwinds its coroutine up to an enclosing loop, sequence or await, a named
// scope, the behaviour or the whole coroutine, or stops a named inject; the await holds its place until the named
// coroutines and those it owns have finished; the stop nodes stop a coroutine by name or the best-node attack's
// inject.
#include "LogicTree/Nodes/OstraAILogicNode_Task.h"

#include <vector>

QS_ENUM(EOstraAILogicNode_Break_Scope, uint8, Default = 0, Scope = 1, Behavior = 2, Coroutine = 3, Inject = 4)

struct FOstraAILogicNode_Break : FOstraAILogicNode_Task
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Break, FOstraAILogicNode_Task)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FColor GetBackgroundColor() const override { return FColor{255, 255, 255, 255}; }
    FString GetLabel() const override;
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        return EOstraAILogicTree_TaskRunStatus::Unset;
    }
    EOstraAILogicTree_TaskRunStatus OnEndExecute(FOstraAILogicTree_ExecutionContext& Context) const override
    {
        return EOstraAILogicTree_TaskRunStatus::Stopped;
    }
    // False (reported) when the top frame is a behaviour or a phase: a scope break never unwinds through them.
    bool VerifyTopFrame(FOstraAILogicTree_ExecutionContext& Context) const;

    EOstraAILogicNode_Break_Scope Scope = EOstraAILogicNode_Break_Scope::Default;
    // The scope's name (Scope) or the inject's (Inject).
    FName Name;
};

struct FOstraAILogicNode_Await : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Await, FOstraAILogicNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FColor GetBackgroundColor() const override { return FColor{255, 255, 255, 255}; }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.Task"); }
    FString GetLabel() const override;
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override;

    std::vector<FName> CoroutineNames;
};

struct FOstraAILogicNode_StopCoroutine : FOstraAILogicNode_Task
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_StopCoroutine, FOstraAILogicNode_Task)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FColor GetBackgroundColor() const override { return FColor{255, 255, 255, 255}; }
    FString GetLabel() const override { return Name.IsNone() ? FString("Stop Coroutine") : "Stop Coroutine: " + Name.ToString(); }
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        return EOstraAILogicTree_TaskRunStatus::Unset;
    }

    // None: the coroutine the node runs in.
    FName Name;
};

struct FOstraAILogicNode_StopPerformedAttack : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_StopPerformedAttack, FOstraAILogicNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FColor GetBackgroundColor() const override { return FColor{255, 255, 255, 255}; }
    FString GetLabel() const override { return "Stop Performed Attack"; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
};
