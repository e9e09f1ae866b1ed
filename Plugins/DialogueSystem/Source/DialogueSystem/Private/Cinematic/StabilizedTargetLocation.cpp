/*
 * Follows a moving point by distance bands: it jumps beyond SnapDistance, trails beyond
 * InterpolationDistance, eases beyond DeadZone and otherwise holds still.
 */
#include "Cinematic/StabilizedTargetLocation.h"

#include <algorithm>
#include <cmath>

FVector FStabilizedTargetLocation::Update(const FVector& Point, double Time, const FStabilizationParams& Params)
{
    // Repeated calls for the same time return the same result and do not advance the easing twice.
    if (bValid && Time <= LastUpdateTime)
    {
        return Location;
    }
    if (!bValid)
    {
        Location = Point;
        bValid = true;
    }
    else
    {
        const double Distance = (Point - Location).Size();
        if (Distance > Params.SnapDistance)
        {
            Location = Point;
        }
        else if (Distance > Params.InterpolationDistance)
        {
            const FVector Back = Location - Point;
            const bool bTiny = std::abs(Back.X) < 0.0001 && std::abs(Back.Y) < 0.0001 && std::abs(Back.Z) < 0.0001;
            // With the location at 0, the point at 100 and a distance of 30, the result is 70.
            Location = bTiny ? Point : Point + Back.GetSafeNormal() * double(Params.InterpolationDistance);
        }
        else if (Distance > Params.DeadZone)
        {
            // The cap limits the catch-up after a long gap.
            const double Elapsed = std::min(Time - LastUpdateTime, 0.25);
            const double Fraction = Params.InterpolationTime > 0.0f ? 1.0 - std::exp(-Elapsed / double(Params.InterpolationTime)) : 1.0;
            Location = Location + (Point - Location) * Fraction;
        }
    }
    LastUpdateTime = Time;
    return Location;
}
