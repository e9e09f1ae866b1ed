#pragma once
// The audio layer's debug switches.
#include "Core/ConsoleManager.h"

// 1 composes the cinematic sync subsystem's debug block every frame.
extern TAutoConsoleVariable<int32> CVarOstraAudioCinematicSyncDebug;
