#pragma once
// The bypassing switches ("ov.Bypassing."); the float ones are world units, read on any thread by the detectors.
#include "Core/ConsoleManager.h"

// Gates only the proximity scan: 0 finds no new pairs while existing ones go on until released.
extern TAutoConsoleVariable<int32> CVarBypassingEnable;
// 1 makes the records keep a snapshot of their last test.
extern TAutoConsoleVariable<int32> CVarBypassingDebug;
extern TAutoConsoleVariable<float> CVarBypassingMinimalCapsuleRadius;
extern TAutoConsoleVariable<float> CVarBypassingWedgeLength;
extern TAutoConsoleVariable<float> CVarBypassingWedgeOffset;
extern TAutoConsoleVariable<float> CVarBypassingWedgeWidth;
