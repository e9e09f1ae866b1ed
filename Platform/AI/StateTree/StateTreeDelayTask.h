#pragma once
// Waits: on entering its state it draws the time to wait uniformly from [max(Duration - RandomDeviation, 0),
// Duration + RandomDeviation] with the process's shared generator, and succeeds on the tick that spends it; with
// bRunForever it never ends its state.
#include "AI/StateTree/StateTreeTaskBase.h"
#include "Core/Random.h"

#include <algorithm>

struct FStateTreeDelayTaskInstanceData
{
    QS_STRUCT(FStateTreeDelayTaskInstanceData)
    float Duration = 1.0f;
    float RandomDeviation = 0.0f;
    bool bRunForever = false;
    float RemainingTime = 0.0f;
};

struct FStateTreeDelayTask : FStateTreeTaskBase
{
    QS_DERIVED_STRUCT(FStateTreeDelayTask, FStateTreeTaskBase)
    using FInstanceDataType = FStateTreeDelayTaskInstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override;
    // Entering and ticking on the task's data, which the execution context calls without a virtual call.
    static void EnterInstance(FInstanceDataType& Data)
    {
        if (!Data.bRunForever)
        {
            Data.RemainingTime = FMath::FRandRange(std::max(Data.Duration - Data.RandomDeviation, 0.0f), Data.Duration + Data.RandomDeviation);
        }
    }
    static EStateTreeRunStatus TickInstance(FInstanceDataType& Data, float DeltaTime)
    {
        if (Data.bRunForever)
        {
            return EStateTreeRunStatus::Running;
        }
        Data.RemainingTime -= DeltaTime;
        return Data.RemainingTime <= 0.0f ? EStateTreeRunStatus::Succeeded : EStateTreeRunStatus::Running;
    }
};
