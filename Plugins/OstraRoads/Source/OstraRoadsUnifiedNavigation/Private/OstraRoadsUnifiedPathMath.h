#pragma once
// Small measures shared by the steps of the unified path analysis.
#include "Core/Math.h"
#include "Core/PlatformTime.h"

#include <cmath>

namespace OstraRoadsUnified
{
inline double MillisecondsSince(double StartSeconds) { return (FPlatformTime::Seconds() - StartSeconds) * 1000.0; }

inline FVector SafeNormal2D(const FVector& Vector)
{
    const double SizeSquared = Vector.SizeSquared2D();
    if (SizeSquared < FMath::SmallNumber)
        return FVector();
    const double Size = std::sqrt(SizeSquared);
    return FVector(Vector.X / Size, Vector.Y / Size, 0.0);
}
} // namespace OstraRoadsUnified
