#pragma once
// The process-wide streaming ranges that play changes: loading-range overrides of the world-partition runtime
// partitions (by partition name, "VeryCloseRange"), and the shared reduction that runtime biomes subtract from their
// distances. Nothing streams here; the values are kept for the code that switches and saves them. Game thread.
//
// Loading ranges live in two tables: the defaults, filled only from "ov.WorldPartition.PlatformLoadingRangeDefaults",
// and the active table that streaming uses, which that variable, "ov.WorldPartition.PlatformLoadingRangeOverrides"
// and game code (Set, Reset) write. Both variables take "Name=Range;..." strings.
#include "Core/Name.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class UWorld;
class UWorldPartitionStreamingSourceComponent;

// What a runtime partition streams with: its name and its own loading range (world units).
struct FRuntimePartitionStreamingData
{
    FName Name;
    int32 LoadingRange = 0;
};

namespace FWorldPartitionStreaming
{
// Writes the active range of the partition (a negative one included: Reset is the only way back).
void SetLoadingRangeOverride(FName Partition, int32 Range);
// Back to the partition's configured default, or to its own range when it has none.
void ResetLoadingRangeOverride(FName Partition);
// The active range of the partition, or none.
std::optional<int32> GetLoadingRangeOverride(FName Partition);
// The range the partition streams with: the active table's, else its own.
int32 GetLoadingRange(const FRuntimePartitionStreamingData& Partition);
// Every active range, sorted by name, for listings and tests.
std::vector<std::pair<FName, int32>> ListLoadingRanges();
// Moves whenever an active range is added with a value, changed or removed; part of the streaming-state hash, so
// streaming is evaluated again after any change.
uint32 GetLoadingRangeChangeCounter();
// Applies a "Name=Range;..." string as the two variables do (their change callbacks call these).
void ApplyLoadingRangeDefaults(std::string_view Text);
void ApplyLoadingRangeOverrides(std::string_view Text);
// Forgets both tables (tests start from empty ones).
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

// Whether streaming around the world's sources has settled, cells that should be out unloaded and those that should
// be in loaded: the world's level streaming, unless a test holds it (streaming then never completes until released).
bool IsStreamingCompleted(const UWorld* World);
void HoldStreamingForTesting(const UWorld* World, bool bHold);
} // namespace FWorldPartitionStreaming
