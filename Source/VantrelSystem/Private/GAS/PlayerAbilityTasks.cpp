/*
 * Two ability tasks: one waits for the controller to announce an input flush and then ends itself,
 * the other broadcasts at an interval while it runs. The first registers on activation and
 * unregisters in OnDestroy, which also covers a task ended early.
 */
#include "GAS/AbilityTask_WaitInputFlush.h"
#include "GAS/QSAbilityTask_Tick.h"
#include "Input/InputFlushNotifier.h"
#include "Abilities/GameplayAbility.h"
#include "Framework/Controller.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAbilityTask_WaitInputFlush, "VantrelSystem", [](auto& C) { C.Config("Game"); })
QS_IMPLEMENT_CLASS(UQSAbilityTask_Tick, "VantrelSystem", [](auto& C) { C.Config("Game"); })

namespace
{
IInputFlushNotifier* FlushNotifierOf(const AActor* Avatar)
{
    const auto* Pawn = Cast<APawn>(Avatar);
    AController* Controller = Pawn ? Pawn->GetController() : nullptr;
    // Null if the avatar is no pawn, has no controller, or its controller does not offer flush
    // notifications.
    return Controller ? Cast<IInputFlushNotifier>(Controller) : nullptr;
}
} // namespace

UAbilityTask_WaitInputFlush* UAbilityTask_WaitInputFlush::AbilityTaskWaitForInputFlush(UGameplayAbility* OwningAbility)
{
    return NewAbilityTask<UAbilityTask_WaitInputFlush>(OwningAbility);
}

void UAbilityTask_WaitInputFlush::Activate()
{
    // Without a notifier nothing is registered, and the task stays active until something else
    // ends it.
    if (IInputFlushNotifier* Notifier = FlushNotifierOf(GetAvatarActor()))
    {
        InputFlushHandle = Notifier->RegisterPreInputFlushCallback(TDelegate<void()>::CreateUObject(this, &UAbilityTask_WaitInputFlush::HandleInputFlush));
    }
}

void UAbilityTask_WaitInputFlush::HandleInputFlush()
{
    if (ShouldBroadcastAbilityTaskDelegates())
    {
        OnInputFlushed.Broadcast();
    }
    // Ends even when the ability no longer wants broadcasts, so the task serves a single flush.
    EndTask();
}

void UAbilityTask_WaitInputFlush::OnDestroy(bool bInOwnerFinished)
{
    if (IInputFlushNotifier* Notifier = FlushNotifierOf(GetAvatarActor()))
    {
        Notifier->UnregisterPreInputFlushCallback(InputFlushHandle);
    }
    InputFlushHandle.Reset();
    UAbilityTask::OnDestroy(bInOwnerFinished);
}

UQSAbilityTask_Tick::UQSAbilityTask_Tick() { bTickingTask = true; }

UQSAbilityTask_Tick* UQSAbilityTask_Tick::AbilityTaskOnTick(UGameplayAbility* OwningAbility, FName TaskInstanceName, float InTickInterval)
{
    UQSAbilityTask_Tick* Task = NewAbilityTask<UQSAbilityTask_Tick>(OwningAbility);
    if (Task)
    {
        Task->TickInterval = InTickInterval;
    }
    return Task;
}

void UQSAbilityTask_Tick::TickTask(float DeltaTime)
{
    TimeUntilTick -= DeltaTime;
    if (TimeUntilTick > 0.0f)
    {
        return;
    }
    if (ShouldBroadcastAbilityTaskDelegates())
    {
        OnTick.Broadcast(DeltaTime);
    }
    // The wait restarts in full from this frame. At an interval of 0.1 and frames of 0.03 s, a
    // broadcast comes every fourth frame; an interval of 0 gives one per frame.
    TimeUntilTick = TickInterval;
}
