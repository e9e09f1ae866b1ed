#pragma once
// What the population service reports about its stubs: their visibility states, its spawn events and its
// statistics.
#include "Object/ObjectMacros.h"

// How a stub's place is seen: measured each frame by its visibility probe.
QS_ENUM(EVisibilityType, uint8, Unknown = 0, Visible = 1, BecomesVisible = 2, NotVisibleButSeenRecently = 3, NotVisibleAndNotSeenRecently = 4)
QS_ENUM(ESpawnEventType, uint8, Spawn = 0, Despawn = 1)

// A snapshot of the population (GetStats), in this order.
struct FPopulationStats
{
    int32 NumRegisteredStubs = 0;
    // Records within the far spawn range (always-spawned ones always).
    int32 NumStubsInRange = 0;
    int32 NumStubsVisible = 0;
    int32 NumStubsForcedVis = 0;
    int32 NumSpawnedPawns = 0;
    // Spawned pawns that the pawn limit may drop.
    int32 NumSkippablePawns = 0;
    // The stubs the community system's next tick runs through (its assignment queue); 0 without one.
    int32 NumTickingStubs = 0;
    int32 NumReadyToSpawn = 0;
    int32 NumBestMovementQualityPawns = 0;
};
