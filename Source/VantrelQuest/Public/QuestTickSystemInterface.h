#pragma once
// The quest heartbeat: a game-instance service that calls its listeners every half second of real time, also
// while the world is paused, so that quest controllers polling cheap tests (distances and the like) need not
// tick every frame. Game thread only; callers find it by this class.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

class UQuestTickSystemInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UQuestTickSystemInterface, UGameInstanceSubsystem)
public:
    // The listener is first called at the next heartbeat; keep the handle to remove it (a controller removes its
    // listener when it stops).
    virtual FDelegateHandle AddTickListener(TDelegate<void()> Listener) = 0;
    // Nothing for an empty or unknown handle. A listener removed during a heartbeat is not called again.
    virtual void RemoveTickListener(FDelegateHandle Handle) = 0;
};
