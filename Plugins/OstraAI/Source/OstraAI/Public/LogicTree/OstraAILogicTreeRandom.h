#pragma once
// The draws of logic-tree nodes and decorators, all from the process's shared 15-bit generator (FMath::Rand), so a
// seeded run repeats exactly. Each function that takes a raw value is the rule itself, for callers and tests that
// already hold the draw. Game thread only.
#include "Core/CoreTypes.h"

namespace OstraAILogicTree
{
// u = (Raw & 0x7FFF) / 32767 in single precision: 0 to 1, both included.
float UnitFromRaw(int32 Raw);
// u = (Raw & 0x7FFF) * 3.0518509e-05 (the float nearest 1 / 32767), the form the composite and range nodes use.
float ScaledUnitFromRaw(int32 Raw);
// min(trunc(u * Count), Count - 1); 0 when Count is not positive.
int32 IndexFromUnit(float Unit, int32 Count);
// Min + min(trunc(u * (Max - Min + 1)), Max - Min); Min when Max is below Min.
int32 RangeFromUnit(float Unit, int32 Min, int32 Max);

// The same rules over a fresh draw.
float DrawUnit();
float DrawScaledUnit();
// Min + (Max - Min) * u.
float DrawFloat(float Min, float Max);
// Draws nothing when Max is below Min.
int32 DrawRange(int32 Min, int32 Max);
} // namespace OstraAILogicTree
