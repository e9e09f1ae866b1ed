/*
 * Takes a task from activation to its single end and drives those that tick. EndTask and
 * OwnerEnded both lead to OnDestroy, which finishes the task, takes it off its component's list
 * and marks it as garbage. The component holds weak pointers, so its list keeps no task alive.
 */
#include "Abilities/GameplayTask.h"
#include "Core/InlineArray.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UGameplayTask, "GameplayTasks")
QS_IMPLEMENT_CLASS(UGameplayTasksComponent, "GameplayTasks")
QS_IMPLEMENT_CLASS(UGameplayTaskOwnerInterface, "GameplayTasks")

void UGameplayTask::InitTask(UGameplayTasksComponent* InTasksComponent)
{
    TasksComponent = InTasksComponent;
    TaskState = EGameplayTaskState::AwaitingActivation;
}

void UGameplayTask::ReadyForActivation()
{
    // A task that never went through InitTask may also start, but without a component it is not
    // ticked. A second call does nothing.
    if (TaskState != EGameplayTaskState::AwaitingActivation && TaskState != EGameplayTaskState::Uninitialized)
    {
        return;
    }
    // State and registration precede Activate, so a task that ends itself inside Activate is
    // already listed and OnDestroy can remove it.
    TaskState = EGameplayTaskState::Active;
    if (UGameplayTasksComponent* Component = TasksComponent.Get())
    {
        Component->OnTaskActivated(*this);
    }
    Activate();
}

void UGameplayTask::EndTask()
{
    if (TaskState != EGameplayTaskState::Finished)
    {
        OnDestroy(false);
    }
}

void UGameplayTask::OwnerEnded()
{
    if (TaskState != EGameplayTaskState::Finished)
    {
        OnDestroy(true);
    }
}

void UGameplayTask::OnDestroy(bool bInOwnerFinished)
{
    // Set first, so an EndTask reached during the teardown returns without running it again.
    TaskState = EGameplayTaskState::Finished;
    if (UGameplayTasksComponent* Component = TasksComponent.Get())
    {
        Component->OnTaskDeactivated(*this);
    }
    MarkAsGarbage();
}

UGameplayTasksComponent::UGameplayTasksComponent() { PrimaryComponentTick.bCanEverTick = true; }

void UGameplayTasksComponent::OnTaskActivated(UGameplayTask& Task)
{
    if (Task.IsTickingTask())
    {
        TickingTasks.emplace_back(&Task);
    }
}

void UGameplayTasksComponent::OnTaskDeactivated(UGameplayTask& Task)
{
    // Entries whose task no longer exists are swept out in the same pass.
    std::erase_if(TickingTasks, [&](const TWeakObjectPtr<UGameplayTask>& T) { return !T.IsValid() || T.Get() == &Task; });
}

std::vector<UGameplayTask*> UGameplayTasksComponent::GetTickingTasks() const
{
    std::vector<UGameplayTask*> Tasks;
    for (const auto& T : TickingTasks)
    {
        if (UGameplayTask* Task = T.Get(); Task && Task->IsActive())
        {
            Tasks.push_back(Task);
        }
    }
    return Tasks;
}

void UGameplayTasksComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    UActorComponent::TickComponent(DeltaTime, TickType);
    // A task may end itself or others while ticking: the ones to tick are taken first, on the stack (an owner runs a
    // few at a time), so that a frame's tick allocates nothing.
    TInlineArray<UGameplayTask*, 8> Tasks;
    for (const auto& T : TickingTasks)
    {
        if (UGameplayTask* Task = T.Get(); Task && Task->IsActive())
        {
            Tasks.Add(Task);
        }
    }
    for (UGameplayTask* Task : Tasks)
    {
        // Tasks activated during this loop are not in the copy and tick from the next call on.
        if (IsValid(Task) && Task->IsActive())
        {
            Task->TickTask(DeltaTime);
        }
    }
}
