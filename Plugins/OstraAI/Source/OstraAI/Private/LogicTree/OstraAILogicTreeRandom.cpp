/*
 * Maps the low 15 bits of a raw random integer to a unit value from 0 to 1 inclusive, and from
 * there to floats, indices and inclusive integer ranges.
 */
#include "LogicTree/OstraAILogicTreeRandom.h"

#include "Core/Random.h"

#include <algorithm>

namespace OstraAILogicTree
{
float UnitFromRaw(int32 Raw) { return float(Raw & 0x7FFF) / 32767.0f; }

float ScaledUnitFromRaw(int32 Raw) { return float(Raw & 0x7FFF) * 3.0518509e-05f; }

int32 IndexFromUnit(float Unit, int32 Count)
{
    if (Count <= 0)
    {
        return 0;
    }
    // A unit of 1 with Count 4 gives 4, one past the end, so it is clamped to 3.
    return std::min(int32(Unit * float(Count)), Count - 1);
}

int32 RangeFromUnit(float Unit, int32 Min, int32 Max)
{
    if (Max < Min)
    {
        return Min;
    }
    // 64 bits keep a wide range from overflowing. For 2 to 5, Span is 3 and a unit of 1 gives 4,
    // clamped to 3, hence 5.
    const int64 Span = int64(Max) - int64(Min);
    return int32(int64(Min) + std::min(int64(Unit * float(Span + 1)), Span));
}

float DrawUnit() { return UnitFromRaw(FMath::Rand()); }

float DrawScaledUnit() { return ScaledUnitFromRaw(FMath::Rand()); }

float DrawFloat(float Min, float Max) { return Min + (Max - Min) * DrawUnit(); }

int32 DrawRange(int32 Min, int32 Max) { return Max < Min ? Min : RangeFromUnit(DrawUnit(), Min, Max); }
} // namespace OstraAILogicTree
