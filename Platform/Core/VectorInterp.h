#pragma once
// Interpolation of 2D vectors towards a target at a speed per second, as game code steers values each frame.
#include "Core/Math.h"

#include <algorithm>

namespace FMath
{
// Moves Current towards Target by clamp(DeltaTime × Speed, 0, 1) of the way; a Speed of 0 or less jumps to Target,
// and so does a remaining squared distance below 1e-4.
inline FVector2D Vector2DInterpTo(const FVector2D& Current, const FVector2D& Target, float DeltaTime, float InterpSpeed)
{
    if (InterpSpeed <= 0.0f)
    {
        return Target;
    }
    const FVector2D Dist = Target - Current;
    if (Dist.SizeSquared() < 1.0e-4)
    {
        return Target;
    }
    return Current + Dist * double(std::clamp(DeltaTime * InterpSpeed, 0.0f, 1.0f));
}
} // namespace FMath
