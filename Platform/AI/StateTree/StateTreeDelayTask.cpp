/*
 * Registers the delay task and its data type for reflection, and forwards the virtual entry and
 * tick to the static functions, so both ways of calling share one implementation.
 */
#include "AI/StateTree/StateTreeDelayTask.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "Object/ClassRegistration.h"


QS_IMPLEMENT_STRUCT(FStateTreeDelayTaskInstanceData, "StateTreeModule", [](auto& S) {
    QS_PROPERTY(S, Duration);
    QS_PROPERTY(S, RandomDeviation);
    QS_PROPERTY(S, bRunForever);
    QS_PROPERTY(S, RemainingTime);
})
QS_IMPLEMENT_STRUCT(FStateTreeDelayTask, "StateTreeModule")

EStateTreeRunStatus FStateTreeDelayTask::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    EnterInstance(Context.GetInstanceData(*this));
    // Running even for a wait of zero, which the first tick then ends.
    return EStateTreeRunStatus::Running;
}

EStateTreeRunStatus FStateTreeDelayTask::Tick(FStateTreeExecutionContext& Context, float DeltaTime) const
{
    return TickInstance(Context.GetInstanceData(*this), DeltaTime);
}
