#include "Core/Random.h"
#include "Core/Tasks.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
std::atomic<uint32> GHoldRand{1};
// Draws in tasks (animation updates and searches, on workers or on a game thread that helps with them) and off the
// game thread take a sequence of each thread's own: sharing the game's made every later draw of the game depend on
// when the workers happened to run and which items the game thread took.
thread_local uint32 TOffGameThreadHoldRand = 1;

uint32 NextHoldRand(uint32 Hold) { return Hold * 214013u + 2531011u; }
} // namespace

int32 FMath::Rand()
{
    if (FTasks::IsRunningTask() || !FGameThreadQueue::IsInGameThread())
    {
        TOffGameThreadHoldRand = NextHoldRand(TOffGameThreadHoldRand);
        return int32((TOffGameThreadHoldRand >> 16) & 0x7fffu);
    }
    // The original platform's linear congruential generator.
    uint32 Old = GHoldRand.load(std::memory_order_relaxed);
    uint32 New;
    do
    {
        New = NextHoldRand(Old);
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
    // Content and saves rely on this exact sequence (loot rolls replay from their seed on any machine).
    State = State * 196314165u + 907633515u;
    return State;
}

float FRandomStream::GetFraction() { return float(GetUnsignedInt() >> 9) * (1.0f / 8388608.0f); }

int32 FRandomStream::RandRange(int32 Min, int32 Max)
{
    if (Max < Min)
    {
        return Min;
    }
    const int64 Range = int64(Max) - int64(Min) + 1;
    const int64 Offset = std::min<int64>(int64(std::floor(double(GetFraction()) * double(Range))), Range - 1);
    return int32(int64(Min) + Offset);
}
