#include "Core/Random.h"

#include <atomic>

namespace
{
std::atomic<uint32> GHoldRand{1};
}

int32 FMath::Rand()
{
    // The original platform's linear congruential generator.
    uint32 Old = GHoldRand.load(std::memory_order_relaxed);
    uint32 New;
    do
    {
        New = Old * 214013u + 2531011u;
    } while (!GHoldRand.compare_exchange_weak(Old, New, std::memory_order_relaxed));
    return int32((New >> 16) & 0x7fffu);
}

void FMath::SRand(uint32 Seed) { GHoldRand.store(Seed, std::memory_order_relaxed); }

float FMath::FRand() { return float(Rand()) / float(RandMax); }

int32 FMath::RandHelper(int32 A)
{
    if (A <= 0)
    {
        return 0;
    }
    const int32 Value = int32(FRand() * float(A));
    return Value < A - 1 ? Value : A - 1;
}

int32 FMath::RandRange(int32 Min, int32 Max)
{
    const int32 Range = Max - Min + 1;
    return Min + RandHelper(Range);
}

float FMath::FRandRange(float Min, float Max) { return Min + (Max - Min) * FRand(); }

bool FMath::RandBool() { return RandRange(0, 1) == 1; }

uint32 FRandomStream::GetUnsignedInt()
{
    // A 32-bit linear congruential step; the high bits are tempered into the low ones so that small ranges
    // do not only see the generator's short low-bit cycles.
    State = State * 1664525u + 1013904223u;
    return State ^ (State >> 16);
}

float FRandomStream::GetFraction() { return float(GetUnsignedInt() >> 8) * (1.0f / 16777216.0f); }

int32 FRandomStream::RandRange(int32 Min, int32 Max)
{
    if (Max <= Min)
    {
        return Min;
    }
    const uint64 Range = uint64(int64(Max) - int64(Min)) + 1;
    return int32(int64(Min) + int64(uint64(GetUnsignedInt()) % Range));
}
