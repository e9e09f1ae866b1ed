#pragma once
// Where a world's frame goes, for benchmarks that ask what ran in a slow frame: while a record is set, every world's
// tick adds to it the wall time of each tick group, of the timers, of the tickable objects and of its end-of-tick
// work. Nothing is timed while no record is set (the game and the tests). Game thread only.
#include "Framework/EngineTypes.h"

struct FWorldTickTiming
{
    static constexpr int32 NumGroups = int32(ETickingGroup::TG_LastDemotable) + 1;
    // Seconds, indexed by ETickingGroup.
    double GroupSeconds[NumGroups] = {};
    double TimerSeconds = 0.0;
    double TickableSeconds = 0.0;
    // The sweep of ended ticks, the asynchronous traces and overlaps delivered, the navigation's frame boundary.
    double EndOfTickSeconds = 0.0;
    // World ticks added since the last reset.
    int32 WorldTicks = 0;

    void Reset() { *this = FWorldTickTiming(); }
};

namespace WorldTickTiming
{
// Null stops the timing. The record must outlive its use.
void SetRecord(FWorldTickTiming* Record);
FWorldTickTiming* GetRecord();
} // namespace WorldTickTiming
