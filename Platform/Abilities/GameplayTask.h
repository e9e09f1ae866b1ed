#pragma once
// Gameplay tasks: small latent actions (wait for an event, tick at an interval) that an owner runs; a tasks
// component keeps the active ones and ticks those that tick.
//
// A task is made by its owner, activated with ReadyForActivation and ends once, through EndTask (or its
// owner ending it); OnDestroy is where a task releases what its activation bound.
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"

class UGameplayTasksComponent;

QS_ENUM(EGameplayTaskState, uint8, Uninitialized, AwaitingActivation, Active, Finished)

class UGameplayTask : public UObject
{
    QS_CLASS(UGameplayTask, UObject)
public:
    // Activates the task (a ticking task starts ticking with its component).
    void ReadyForActivation();
    // Ends the task; a task ends only once.
    void EndTask();
    // The owner finished: the task ends with it.
    void OwnerEnded();
    virtual void TickTask(float DeltaTime) {}

    EGameplayTaskState GetState() const { return TaskState; }
    bool IsActive() const { return TaskState == EGameplayTaskState::Active; }
    bool IsFinished() const { return TaskState == EGameplayTaskState::Finished; }
    UGameplayTasksComponent* GetGameplayTasksComponent() const { return TasksComponent.Get(); }
    bool IsTickingTask() const { return bTickingTask; }

protected:
    void InitTask(UGameplayTasksComponent* InTasksComponent);
    virtual void Activate() {}
    // The task ends (bInOwnerFinished: because its owner did); the base removes it from its component.
    virtual void OnDestroy(bool bInOwnerFinished);

    bool bTickingTask = false;

private:
    TWeakObjectPtr<UGameplayTasksComponent> TasksComponent;
    EGameplayTaskState TaskState = EGameplayTaskState::Uninitialized;
};

// Runs the ticking tasks of its owner, once per tick each, in the order they became active.
class UGameplayTasksComponent : public UActorComponent
{
    QS_CLASS(UGameplayTasksComponent, UActorComponent)
public:
    UGameplayTasksComponent();
    void TickComponent(float DeltaTime, ELevelTick TickType) override;
    void OnTaskActivated(UGameplayTask& Task);
    void OnTaskDeactivated(UGameplayTask& Task);
    // The active ticking tasks (listings and tests).
    std::vector<UGameplayTask*> GetTickingTasks() const;

private:
    std::vector<TWeakObjectPtr<UGameplayTask>> TickingTasks;
};

// Implemented by objects that own gameplay tasks: which component runs them, who owns them, whose body they act on.
class UGameplayTaskOwnerInterface : public UInterface
{
    QS_CLASS(UGameplayTaskOwnerInterface, UInterface)
};

class IGameplayTaskOwnerInterface
{
    QS_INTERFACE(UGameplayTaskOwnerInterface)
public:
    virtual ~IGameplayTaskOwnerInterface() = default;
    virtual UGameplayTasksComponent* GetGameplayTasksComponent(const UGameplayTask& Task) const = 0;
    virtual AActor* GetGameplayTaskOwner(const UGameplayTask* Task) const = 0;
    // Null when the owner has no body (a controller without a pawn).
    virtual AActor* GetGameplayTaskAvatar(const UGameplayTask* Task) const = 0;
};
