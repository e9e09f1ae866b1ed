#pragma once
// One landscape component's foliage instances, as read from its chunk file, and the two rules over it: reading the
// file and finding the instances near a point. Both are pure, so workers run them and tests feed them bytes.
//
// The chunk file (little-endian):
//   0     "OST1"                     8   instance count N (int32)      20  bounds minimum X, Y, Z (floats)
//   4     version 1 or 2 (uint16)    12  chunk X (int32)               32  bounds maximum X, Y, Z (floats)
//   6     reserved (2 bytes)         16  chunk Y (int32)
//   44           N positions X, Y, Z (floats)
//   44 + 12N     1025 cell offsets (int32): the instances of cell c are [offset c, offset c + 1); entry 1024 is N
//   4144 + 12N   N kinds (bytes)
//   4144 + 13N   N extents (uint16)
//   4144 + 15N   N density thresholds (floats), version 2 only; version 1 instances are always present (-1.0)
// With N at most 0 nothing after the bounds is read.
#include "Core/CoreTypes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct FOstraFoliageChunkKey
{
    int32 X = 0;
    int32 Y = 0;
    friend bool operator==(const FOstraFoliageChunkKey&, const FOstraFoliageChunkKey&) = default;
    friend auto operator<=>(const FOstraFoliageChunkKey&, const FOstraFoliageChunkKey&) = default;
};

struct FOstraFoliageChunkKeyHash
{
    size_t operator()(const FOstraFoliageChunkKey& Key) const { return std::hash<uint64>{}((uint64(uint32(Key.X)) << 32) | uint32(Key.Y)); }
};

struct FOstraFoliagePosition
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    friend bool operator==(const FOstraFoliagePosition&, const FOstraFoliagePosition&) = default;
};

struct FOstraFoliageBounds
{
    FOstraFoliagePosition Min;
    FOstraFoliagePosition Max;
    bool bIsValid = false;
};

// The cell grid of a chunk: its bounds in this many columns (along X) and rows (along Y).
inline constexpr int32 OstraFoliageCellsPerSide = 32;
inline constexpr int32 OstraFoliageCellOffsetCount = OstraFoliageCellsPerSide * OstraFoliageCellsPerSide + 1;

struct FOstraFoliageChunkData
{
    FOstraFoliageChunkKey Key;
    FOstraFoliageBounds Bounds;
    // OstraFoliageCellOffsetCount entries once read; cell index = row × 32 + column.
    std::vector<int32> CellOffsets;
    // Per instance, ordered by cell.
    std::vector<FOstraFoliagePosition> Positions;
    // EOstraFoliageMetadataType values.
    std::vector<uint8> Types;
    // The instance's size, which listeners scale into an audible radius.
    std::vector<uint16> Extents;
    // The instance is present only while the foliage density scale is above it; -1.0 is always present.
    std::vector<float> DensityThresholds;
    // The data came from a file.
    bool bLoaded = false;
};

// The shared record of one chunk: the game thread owns it and hands shared pointers to workers.
struct FOstraFoliageChunk : std::enable_shared_from_this<FOstraFoliageChunk>
{
    // Written on the game thread only while bLoadRequested is set; workers read it only when they see the flag clear
    // (acquire), which the game thread clears after writing (release).
    FOstraFoliageChunkData Data;
    // A file read for this chunk is under way.
    std::atomic<bool> bLoadRequested{false};
    // How many registered partition actors cover this chunk; workers read it.
    std::atomic<int32> RefCount{0};
};

struct FOstraFoliageNearbyInstance
{
    FOstraFoliageChunkKey ChunkKey;
    int32 InstanceIndex = 0;
    FOstraFoliagePosition Position;
    uint8 Type = 0;
    uint16 Extent = 0;
    // Horizontal distance to the query point, squared.
    float DistanceSquared = 0.0f;
    float DensityThreshold = -1.0f;
};

enum class EOstraFoliageChunkReadResult : uint8
{
    Read,
    WrongMagic,
    UnsupportedVersion,
    // Shorter than the header, or than the arrays the count needs.
    Truncated,
    // So many instances that the layout's offsets overflow.
    CountTooLarge,
    // Cell offsets that do not rise from 0 to N, or whose last entry is not N.
    BadCellOffsets,
};

namespace OstraFoliageChunk
{
// Parses a whole chunk file into OutData (marked loaded) and answers Read, or the reason the file is refused; a
// refused file leaves OutData as it was, so it is never queried.
EOstraFoliageChunkReadResult Read(const uint8* Bytes, size_t Size, FOstraFoliageChunkData& OutData);
inline EOstraFoliageChunkReadResult Read(const std::vector<uint8>& Bytes, FOstraFoliageChunkData& OutData)
{
    return Read(Bytes.data(), Bytes.size(), OutData);
}
const char* DescribeReadResult(EOstraFoliageChunkReadResult Result);
// The file's bytes for the data (version 2 when bWithThresholds, else 1): what the painting tools write, for tests,
// the fuzz seeds and the benchmark.
std::vector<uint8> Write(const FOstraFoliageChunkData& Data, bool bWithThresholds = true);
// Sorts positions (with their kinds, extents and thresholds) into the cell grid of Bounds and fills CellOffsets.
void BuildCells(FOstraFoliageChunkData& Data);

// Column (along X) or row (along Y) of a coordinate in a chunk's bounds, clamped to 0..31.
int32 CellOf(float Coordinate, float Min, float Max);
// Appends the instances of the chunk within Radius of Point horizontally (exactly at Radius included) whose density
// threshold is below DensityScale. Visits only the cells the square around the point touches.
void CollectNearby(const FOstraFoliageChunkData& Data, const FOstraFoliagePosition& Point, float Radius, float DensityScale,
                   std::vector<FOstraFoliageNearbyInstance>& OutInstances);
// Nearest first.
void SortByDistance(std::vector<FOstraFoliageNearbyInstance>& Instances);

// "OstraFoliageData_X_{X}_Y_{Y}.bin" with signed decimal coordinates.
FString FileName(const FOstraFoliageChunkKey& Key);
// The world's name for its chunk directory: the package name without its path, cut at its last "." and without the
// play-in-editor prefix ("UEDPIE_<n>_").
FString WorldName(std::string_view PackageName);
// "<content>/OstraFoliage/<world>/DataChunks/<file name>".
FString FilePath(std::string_view ContentDir, std::string_view WorldName, const FOstraFoliageChunkKey& Key);
} // namespace OstraFoliageChunk
