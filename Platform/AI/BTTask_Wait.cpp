/*
 * Fixes the length of the wait once, at the start, and keeps what remains in node memory. For
 * exactly this class the running tree's update subtracts the time itself; TickTask does the same
 * for derived classes and for tasks driven through TickTasks.
 */
#include "AI/BTTask_Wait.h"
#include "AI/BehaviorTreeComponent.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UBTTask_Wait, "AIModule", [](auto& C) {
    QS_PROPERTY(C, WaitTime);
    QS_PROPERTY(C, RandomDeviation);
})

EBTNodeResult UBTTask_Wait::ExecuteTask(UBehaviorTreeComponent&, uint8* NodeMemory)
{
    float& Remaining = reinterpret_cast<FMemory*>(NodeMemory)->RemainingWaitTime;
    // Without a deviation nothing is drawn, and the start makes no call.
    if (RandomDeviation > 0.0f) [[unlikely]]
    {
        return StartWithDeviation(Remaining);
    }
    Remaining = std::max(0.0f, WaitTime);
    return Remaining > 0.0f ? EBTNodeResult::InProgress : EBTNodeResult::Succeeded;
}

EBTNodeResult UBTTask_Wait::StartWithDeviation(float& Remaining) const
{
    // WaitTime 5 with RandomDeviation 2 gives 3 to 7 seconds; WaitTime 1 may draw below 0, which
    // is raised to 0 and succeeds at once.
    Remaining = std::max(0.0f, WaitTime + FMath::FRandRange(-RandomDeviation, RandomDeviation));
    return Remaining > 0.0f ? EBTNodeResult::InProgress : EBTNodeResult::Succeeded;
}

void UBTTask_Wait::InitializeFromAsset(UBehaviorTree& Asset)
{
    UBTTaskNode::InitializeFromAsset(Asset);
    ExactClass = StaticClass();
    bTickCountsDown = GetClass() == ExactClass;
}

void UBTTask_Wait::TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds)
{
    auto& Memory = *reinterpret_cast<FMemory*>(NodeMemory);
    Memory.RemainingWaitTime -= DeltaSeconds;
    if (Memory.RemainingWaitTime <= 0.0f)
    {
        FinishLatentTask(OwnerComp, EBTNodeResult::Succeeded);
    }
}
