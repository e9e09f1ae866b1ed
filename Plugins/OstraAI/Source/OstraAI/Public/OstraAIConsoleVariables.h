#pragma once
// AI switches of the AI plug-in.
#include "Core/ConsoleManager.h"

// 0 makes the path-cost and path-length query tests fall back to the engine's synchronous test.
extern TAutoConsoleVariable<int32> CVarAsyncPathfindingEnabled;
// Compared with a member's distance before it is told to stop changing position.
extern TAutoConsoleVariable<float> CVarFormationChangePositionDistance;
