#pragma once
// AI switches of the AI plug-in.
#include "Core/ConsoleManager.h"

// Switches the stub-based AI: above 0 the AI service registers, initialises and ticks the agents and carries their
// events; 0 or below every AI path is skipped.
extern TAutoConsoleVariable<int32> CVarOstraAISubsystem;
// 0 makes the path-cost and path-length query tests fall back to the engine's synchronous test.
extern TAutoConsoleVariable<int32> CVarAsyncPathfindingEnabled;
