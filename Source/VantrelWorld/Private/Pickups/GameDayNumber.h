#pragma once
// The clock's day number of a game time: days begin at the clock's day start; a time before the first day start is
// day 0.
#include "TimeSystem/TimeSystemInterface.h"

#include <algorithm>

inline int64 GameDayNumberOf(int64 Time, int64 DayStart)
{
    const int64 SinceStart = Time - DayStart;
    const int64 Day = SinceStart >= 0 ? SinceStart / GameTime::MsPerDay : -((-SinceStart + GameTime::MsPerDay - 1) / GameTime::MsPerDay);
    return std::max<int64>(Day, 0);
}
