#pragma once
// The process-wide streaming ranges that play changes: loading-range overrides of the world-partition runtime
// grids (by grid name, "VeryCloseRange"), and the shared reduction that runtime biomes subtract from their
// distances. Nothing streams here; the values are kept for the code that switches and saves them. Game thread.
#include "Core/Name.h"

#include <optional>

class UWorld;
class UWorldPartitionStreamingSourceComponent;

namespace FWorldPartitionStreaming
{
// Overrides the grid's loading range (world units); a negative range resets it.
void SetLoadingRangeOverride(FName Grid, float Range);
// Back to the grid's own range.
void ResetLoadingRangeOverride(FName Grid);
// The override of the grid, or none.
std::optional<float> GetLoadingRangeOverride(FName Grid);
// Forgets every override.
void ResetAllLoadingRangeOverrides();

// World units taken off every runtime-biome distance; 0 for none.
void SetReducedRuntimeBiomeRange(float Range);
float GetReducedRuntimeBiomeRange();

// The streaming sources a world streams around, as registered (a source registered twice is kept once; a destroyed
// one drops out). Forgotten when the world tears down.
void RegisterStreamingSourceProvider(UWorld* World, UWorldPartitionStreamingSourceComponent* Source);
void UnregisterStreamingSourceProvider(UWorld* World, UWorldPartitionStreamingSourceComponent* Source);
bool IsStreamingSourceProviderRegistered(const UWorld* World, const UWorldPartitionStreamingSourceComponent* Source);

// A request that the world's next level-streaming flush be followed by a full garbage collection, as recorded (no
// collection runs here); the engine consumes it, tests read and clear it.
void RequestFullGarbageCollectionAfterNextStreamingFlush(UWorld* World);
bool IsFullGarbageCollectionRequested(const UWorld* World);
void ConsumeFullGarbageCollectionRequest(UWorld* World);
} // namespace FWorldPartitionStreaming
