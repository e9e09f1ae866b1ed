#include "AI/StateTree/StateTreeDelayTask.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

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
    return EStateTreeRunStatus::Running;
}

void FStateTreeDelayTask::EnterInstance(FInstanceDataType& Data)
{
    if (!Data.bRunForever)
    {
        Data.RemainingTime = FMath::FRandRange(std::max(Data.Duration - Data.RandomDeviation, 0.0f), Data.Duration + Data.RandomDeviation);
    }
}

EStateTreeRunStatus FStateTreeDelayTask::Tick(FStateTreeExecutionContext& Context, float DeltaTime) const
{
    return TickInstance(Context.GetInstanceData(*this), DeltaTime);
}
