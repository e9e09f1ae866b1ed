#pragma once
// A task of a state: entered with the state (in the state's order), ticked while it is active, and exited in reverse
// order when it is left. The base is instantiable: it runs until something else ends its state.
#include "AI/StateTree/StateTreeNodeBase.h"

#include "Object/TypeHooks.h"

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

    // The hooks a task type overrides (the base's do nothing): entering, leaving and completing a state call only
    // those. Recorded for each registered task type; a type not recorded counts as overriding all.
    enum EHooks : uint8
    {
        OverridesEnter = 1,
        OverridesExit = 2,
        OverridesCompleted = 4,
        OverridesAll = 7,
    };
    static uint8 GetOverriddenHooks(const UScriptStruct* Struct);
    template <typename T>
    static void RecordDerivedStruct(const UScriptStruct* Struct)
    {
        constexpr bool bKeepsEnter = QS_KEEPS_BASE_HOOK(T, FStateTreeTaskBase, EnterState);
        constexpr bool bKeepsExit = QS_KEEPS_BASE_HOOK(T, FStateTreeTaskBase, ExitState);
        constexpr bool bKeepsCompleted = QS_KEEPS_BASE_HOOK(T, FStateTreeTaskBase, StateCompleted);
        RecordOverriddenHooks(Struct, uint8((bKeepsEnter ? 0 : OverridesEnter) | (bKeepsExit ? 0 : OverridesExit) |
                                            (bKeepsCompleted ? 0 : OverridesCompleted)));
    }

private:
    static void RecordOverriddenHooks(const UScriptStruct* Struct, uint8 Hooks);
};
