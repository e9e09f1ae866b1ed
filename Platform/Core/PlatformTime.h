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
} // namespace FPlatformTime
