#pragma once
// The camera's console variables (registered at start-up, read every time their step runs).
#include "Core/ConsoleManager.h"

namespace OstraCameraCVars
{
extern TAutoConsoleVariable<bool> ShowCurrent;
extern TAutoConsoleVariable<int32> NPCOcclusion;
extern TAutoConsoleVariable<float> NPCOcclusionSweepRange;
extern TAutoConsoleVariable<float> NPCOcclusionSweepSphereRadius;
extern TAutoConsoleVariable<int32> NPCOcclusionDebug;
extern TAutoConsoleVariable<float> PreventPenetrationOffset;
} // namespace OstraCameraCVars
