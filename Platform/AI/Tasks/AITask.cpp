/*
 * Ties a task to its controller through a weak pointer, then initialises it on that controller's
 * gameplay-tasks component.
 */
#include "AI/Tasks/AITask.h"
#include "AI/AIController.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UAITask, "AIModule")

UObject* UAITask::AsOuter(AAIController& Controller) { return &Controller; }

void UAITask::InitAITask(AAIController& Controller, FName InInstanceName)
{
    OwnerController = &Controller;
    InstanceName = InInstanceName;
    InitTask(Controller.GetGameplayTasksComponent());
}
