#pragma once
// The world's traversal service, with its stop at the end of a map. No traversal work reads a per-world registry or
// needs a timer yet: its start arms nothing and it holds no container.
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"

class UTraversalSubsystem : public UWorldSubsystem
{
    QS_CLASS(UTraversalSubsystem, UWorldSubsystem)
public:
    // Arms the service's timer; there is no timer work yet.
    virtual void OnBeginPlay() {}
    // Clears that timer and resets its handle.
    void OnEndPlay();

    FTimerHandle TimerHandle;
};
