#pragma once
// Small angle helpers that the movement's game-thread code and its simulation step share.
#include "Core/Math.h"

namespace OstraMovementMath
{
// A yaw in degrees brought into (-180, 180].
inline float NormalizeYaw(double Yaw) { return float(FRotator::NormalizeAxis(Yaw)); }
} // namespace OstraMovementMath
