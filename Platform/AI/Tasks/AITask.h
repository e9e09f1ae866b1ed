#pragma once
// A gameplay task that acts for an AI controller: it runs on the controller's gameplay-tasks component (made on
// first use) and moves or otherwise drives the controller's pawn.
//
// Game thread only.
#include "Abilities/GameplayTask.h"
#include "Core/Name.h"

class AAIController;

class UAITask : public UGameplayTask
{
    QS_CLASS(UAITask, UGameplayTask)
public:
    // A task of the class for the controller, owned by it and awaiting activation.
    template <typename T>
    static T* NewAITask(AAIController& Controller, FName InstanceName = NAME_None)
    {
        T* Task = NewObject<T>(AsOuter(Controller));
        Task->InitAITask(Controller, InstanceName);
        return Task;
    }

    // Ties the task to the controller and its gameplay-tasks component.
    void InitAITask(AAIController& Controller, FName InInstanceName = NAME_None);
    // Null once the controller is gone.
    AAIController* GetAIController() const { return OwnerController.Get(); }
    // The name its maker gave it ("Behavior" for the tasks of behaviour-tree nodes).
    FName GetInstanceName() const { return InstanceName; }

private:
    // The controller as the task's outer (the controller's class is not complete here).
    static UObject* AsOuter(AAIController& Controller);
    TWeakObjectPtr<AAIController> OwnerController;
    FName InstanceName;
};
