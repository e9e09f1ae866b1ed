#pragma once
// The world's traversal service. Declared with its stop at the end of a map; its timer's work and its start
// come with traversal.
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"

class UTraversalSubsystem : public UWorldSubsystem
{
    QS_CLASS(UTraversalSubsystem, UWorldSubsystem)
public:
    // Arms the service's one timer.
    virtual void OnBeginPlay() = 0;
    // Clears that timer and resets its handle.
    void OnEndPlay();

    FTimerHandle TimerHandle;
};
