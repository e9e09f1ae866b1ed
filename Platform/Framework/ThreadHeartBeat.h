#pragma once
// The hang detector's heartbeat: nothing watches threads here; the factor by which it would stretch its hang
// duration is a value the platform keeps (and tests read).
#include "Core/CoreTypes.h"

namespace FThreadHeartBeat
{
// 1.0 until someone changes it; long blocking work (a loading screen) raises it so that it is not taken for a hang.
double GetDurationMultiplier();
void SetDurationMultiplier(double Multiplier);
} // namespace FThreadHeartBeat
