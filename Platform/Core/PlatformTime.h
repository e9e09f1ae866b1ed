#pragma once
// The platform clock: the only place that reads the wall clock. Tests drive it.
#include "Core/CoreTypes.h"

namespace FPlatformTime
{
// Seconds since an arbitrary start; monotonic.
double Seconds();
// Makes Seconds() answer a fixed value until ClearOverride (tests, deterministic runs).
void SetOverride(double InSeconds);
void AdvanceOverride(double DeltaSeconds);
void ClearOverride();
bool IsOverridden();

// The wall clock's local calendar time, for time stamps shown to the player (never for game logic).
struct FCalendarTime
{
    int32 Year = 1;
    int32 Month = 1;
    int32 Day = 1;
    int32 Hour = 0;
    int32 Minute = 0;
    int32 Second = 0;
    int32 Millisecond = 0;
};
FCalendarTime LocalCalendarTime();
// Makes LocalCalendarTime() answer a fixed time until ClearCalendarOverride (tests).
void SetCalendarOverride(const FCalendarTime& Time);
void ClearCalendarOverride();
} // namespace FPlatformTime
