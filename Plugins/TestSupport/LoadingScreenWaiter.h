#pragma once
// Every map load shows the game's loading screen: it swallows input, holds the world's rendering and keeps the
// loading state up for its hold time after the load. A test whose subject is something else waits it out first, as
// the player does.
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/GameInstance.h"
#include "OstraLoadingSystem.h"

// Ticks the loop until the game instance's loading screen has gone (Idle, or no loading system); false when it is
// still up after MaxSeconds of frames.
inline bool WaitOutLoadingScreen(FEngineLoop& Loop, double MaxSeconds = 10.0)
{
    UGameInstance* GameInstance = Loop.GetEngine() ? Loop.GetEngine()->GameInstance : nullptr;
    const UOstraLoadingSystem* Loading = GameInstance ? GameInstance->GetSubsystem<UOstraLoadingSystem>() : nullptr;
    for (double Waited = 0.0; Loading && Loading->IsInLoadingState(); Waited += Loop.FixedDeltaSeconds)
    {
        if (Waited >= MaxSeconds)
        {
            return false;
        }
        Loop.Tick();
    }
    return true;
}
