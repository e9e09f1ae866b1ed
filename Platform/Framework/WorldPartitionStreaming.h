#pragma once
// The process-wide streaming ranges that play changes: loading-range overrides of the world-partition runtime
// grids (by grid name, "VeryCloseRange"), and the shared reduction that runtime biomes subtract from their
// distances. Nothing streams here; the values are kept for the code that switches and saves them. Game thread.
#include "Core/Name.h"

#include <optional>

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
} // namespace FWorldPartitionStreaming
