/*
 * Owns a separate timer manager and moves it forward by each frame's delta time. The constructor
 * makes the manager for the class default object too, so GetTimerManager has one to dereference
 * even where ticking is off.
 */
#include "OstraUnpausableTimerSystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraUnpausableTimerSystem, "OstraUtils")

UOstraUnpausableTimerSystem::UOstraUnpausableTimerSystem() : TimerManager(std::make_unique<FTimerManager>()) {}

UOstraUnpausableTimerSystem::~UOstraUnpausableTimerSystem() = default;

void UOstraUnpausableTimerSystem::Tick(float DeltaTime) { TimerManager->Tick(DeltaTime); }

ETickableTickType UOstraUnpausableTimerSystem::GetTickableTickType() const
{
    // The class default object is never ticked.
    return IsTemplate() ? ETickableTickType::Never : ETickableTickType::Always;
}
