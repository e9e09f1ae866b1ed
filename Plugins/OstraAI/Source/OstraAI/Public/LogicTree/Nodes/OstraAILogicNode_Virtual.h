#pragma once
// The roots the runtime makes for itself, never authored: one per execution context (it runs the context's start
// node) and one per logic-tree service (it runs the MAIN context's root). Each begins one step only.
#include "LogicTree/OstraAILogicNode.h"

struct FOstraAILogicNode_Virtual : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Virtual, FOstraAILogicNode)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    bool HasInstanceData() const override { return false; }
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;

protected:
    // The shared step to begin in place of GetNextChild's copy, or null: a coroutine's root begins the step the
    // coroutine was started with itself, for the coroutine decorator knows its coroutine's frame by it.
    virtual std::shared_ptr<FOstraAILogicComplexNode> GetSharedNextChild(FOstraAILogicTree_ExecutionContext& Context) const { return nullptr; }
};

struct FOstraAILogicNode_Virtual_ExecutionContext : FOstraAILogicNode_Virtual
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Virtual_ExecutionContext, FOstraAILogicNode_Virtual)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "(V)Coroutine"; }
    // "☀ (V)Coroutine: NAME (RUNSTATUS)" with a context.
    FString GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup = false, bool bRunTimeDetail = false) const override;
    FOstraAILogicComplexNode GetNextChild(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        return EOstraAILogicTree_TaskRunStatus::Succeeded;
    }

protected:
    std::shared_ptr<FOstraAILogicComplexNode> GetSharedNextChild(FOstraAILogicTree_ExecutionContext& Context) const override;
};

struct FOstraAILogicNode_Virtual_LTService : FOstraAILogicNode_Virtual
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Virtual_LTService, FOstraAILogicNode_Virtual)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "(V)LTService"; }
    FOstraAILogicComplexNode GetNextChild(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        return EOstraAILogicTree_TaskRunStatus::Running;
    }
};
