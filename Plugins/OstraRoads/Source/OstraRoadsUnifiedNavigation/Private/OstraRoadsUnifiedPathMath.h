#pragma once
// Small measures shared by the steps of the unified path analysis.
#include "Core/Math.h"
#include "Core/PlatformTime.h"

#include <cmath>

namespace OstraRoadsUnified
{
inline double MillisecondsSince(double StartSeconds) { return (FPlatformTime::Seconds() - StartSeconds) * 1000.0; }

inline FVector SafeNormal2D(const FVector& Vector) { return Vector.GetSafeNormal2D(); }
} // namespace OstraRoadsUnified
