#pragma once
// The time of day of a game time, as the world actors hand it to their blueprints. Computed in single precision
// as the sky content was tuned with.
#include "Core/CoreTypes.h"

namespace GameTimeOfDay
{
inline float MillisecondsIntoDay(int64 Time)
{
    constexpr int64 DayLength = 86400000;
    return float(((Time % DayLength) + DayLength) % DayLength);
}
// [0, 24).
inline float Hour(int64 Time) { return MillisecondsIntoDay(Time) * (1.0f / 3600000.0f); }
// [0, 2400).
inline double SkyTime(int64 Time) { return double(MillisecondsIntoDay(Time) * (1.0f / 36000.0f)); }
} // namespace GameTimeOfDay
