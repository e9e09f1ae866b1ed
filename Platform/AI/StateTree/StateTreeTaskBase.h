#pragma once
// A task of a state: entered with the state (in the state's order), ticked while it is active, and exited in reverse
// order when it is left. The base is instantiable: it runs until something else ends its state.
#include "AI/StateTree/StateTreeNodeBase.h"

struct FStateTreeTaskBase : FStateTreeNodeBase
{
    QS_DERIVED_STRUCT(FStateTreeTaskBase, FStateTreeNodeBase)
    // Succeeded or Failed completes the state (failure wins over success among its tasks).
    virtual EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const
    {
        return EStateTreeRunStatus::Running;
    }
    virtual void ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const {}
    // Called each tick while bShouldCallTick, after the task's bindings are copied.
    virtual EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const { return EStateTreeRunStatus::Running; }
    // Once, when one of the state's tasks completed it (the tasks in reverse order).
    virtual void StateCompleted(FStateTreeExecutionContext& Context, EStateTreeRunStatus CompletionStatus) const {}

    bool bShouldCallTick = true;
};
