/*
 * Reads and writes the binary foliage chunk format and answers radius queries over a chunk's
 * instances. A chunk is a set of parallel arrays ordered by grid cell, with an offset table that
 * gives the range of instances in each cell. BuildCells establishes that order from the positions
 * and bounds, Write stores it, and Read checks the table before accepting it, because
 * CollectNearby indexes the arrays straight from it. CellOf is the one mapping from coordinate to
 * cell for both building and querying, so a change to it no longer matches files written before.
 */
#include "OstraFoliageChunk.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Magic 4, version 2, two bytes that are written as 0 and not read, count 4, key 8 and bounds 24
// add up to 44.
constexpr size_t FoliageHeaderSize = 44;
constexpr size_t FoliageCellBytes = size_t(OstraFoliageCellOffsetCount) * 4;

// Copies the bytes rather than casting the pointer, since a value may start at any address: in a
// version 2 file with one instance, the extent follows a single type byte.
template <typename T>
T ReadFoliageValue(const uint8* At)
{
    T Value;
    std::memcpy(&Value, At, sizeof(T));
    return Value;
}

template <typename T>
void AppendFoliageValue(std::vector<uint8>& Out, T Value)
{
    const auto* Bytes = reinterpret_cast<const uint8*>(&Value);
    Out.insert(Out.end(), Bytes, Bytes + sizeof(T));
}

FOstraFoliagePosition ReadFoliagePosition(const uint8* At)
{
    return {ReadFoliageValue<float>(At), ReadFoliageValue<float>(At + 4), ReadFoliageValue<float>(At + 8)};
}

void AppendFoliagePosition(std::vector<uint8>& Out, const FOstraFoliagePosition& Position)
{
    AppendFoliageValue(Out, Position.X);
    AppendFoliageValue(Out, Position.Y);
    AppendFoliageValue(Out, Position.Z);
}
} // namespace

namespace OstraFoliageChunk
{
// OutData is assigned only on success; after a refusal the caller's data is as it was. Size may
// exceed what the layout needs, and trailing bytes are ignored.
EOstraFoliageChunkReadResult Read(const uint8* Bytes, size_t Size, FOstraFoliageChunkData& OutData)
{
    if (Size < 4)
    {
        return EOstraFoliageChunkReadResult::Truncated;
    }
    // The magic is compared as soon as four bytes exist, so a short foreign file is reported as
    // WrongMagic and not as Truncated. The chunk loader logs the second but stays silent on the
    // first.
    if (std::memcmp(Bytes, "OST1", 4) != 0)
    {
        return EOstraFoliageChunkReadResult::WrongMagic;
    }
    if (Size < 6)
    {
        return EOstraFoliageChunkReadResult::Truncated;
    }
    const uint16 Version = ReadFoliageValue<uint16>(Bytes + 4);
    if (Version != 1 && Version != 2)
    {
        return EOstraFoliageChunkReadResult::UnsupportedVersion;
    }
    if (Size < FoliageHeaderSize)
    {
        return EOstraFoliageChunkReadResult::Truncated;
    }
    FOstraFoliageChunkData Data;
    const int32 Count = ReadFoliageValue<int32>(Bytes + 8);
    Data.Key = {ReadFoliageValue<int32>(Bytes + 12), ReadFoliageValue<int32>(Bytes + 16)};
    Data.Bounds = {ReadFoliagePosition(Bytes + 20), ReadFoliagePosition(Bytes + 32), true};
    // A count of zero or less skips the arrays and still gives a loaded chunk, whose empty
    // positions make CollectNearby return early.
    if (Count > 0)
    {
        // Every offset of the layout must fit the signed 32 bits its writer counts in.
        const int64 N = Count;
        // An instance takes 12 bytes of position, 1 of type and 2 of extent, 15 in all; version 2
        // adds a 4 byte threshold, which makes 19. Both size checks come before the first resize,
        // so a wrong count in the header cannot cause a huge allocation or a read past the end.
        const int64 Needed = int64(FoliageHeaderSize + FoliageCellBytes) + N * (Version == 2 ? 19 : 15);
        if (Needed > std::numeric_limits<int32>::max())
        {
            return EOstraFoliageChunkReadResult::CountTooLarge;
        }
        if (int64(Size) < Needed)
        {
            return EOstraFoliageChunkReadResult::Truncated;
        }
        const uint8* At = Bytes + FoliageHeaderSize;
        // The positions lie in the file as the array holds them: three floats each, no padding.
        static_assert(sizeof(FOstraFoliagePosition) == 12);
        Data.Positions.resize(size_t(N));
        std::memcpy(Data.Positions.data(), At, size_t(N) * 12);
        At += N * 12;
        Data.CellOffsets.resize(OstraFoliageCellOffsetCount);
        std::memcpy(Data.CellOffsets.data(), At, FoliageCellBytes);
        At += FoliageCellBytes;
        // With the first offset 0, the last equal to Count and none falling, each offset lies
        // within 0 to Count. CollectNearby relies on this and does not check its indices again.
        if (Data.CellOffsets.front() != 0 || Data.CellOffsets.back() != Count ||
            !std::is_sorted(Data.CellOffsets.begin(), Data.CellOffsets.end()))
        {
            return EOstraFoliageChunkReadResult::BadCellOffsets;
        }
        Data.Types.assign(At, At + N);
        At += N;
        Data.Extents.resize(size_t(N));
        std::memcpy(Data.Extents.data(), At, size_t(N) * 2);
        At += N * 2;
        if (Version == 2)
        {
            Data.DensityThresholds.resize(size_t(N));
            std::memcpy(Data.DensityThresholds.data(), At, size_t(N) * 4);
        }
        else
        {
            // Version 1 has no thresholds; -1 lies below any density scale of 0 or more, so these
            // instances are not thinned out.
            Data.DensityThresholds.assign(size_t(N), -1.0f);
        }
    }
    Data.bLoaded = true;
    OutData = std::move(Data);
    return EOstraFoliageChunkReadResult::Read;
}

const char* DescribeReadResult(EOstraFoliageChunkReadResult Result)
{
    switch (Result)
    {
    case EOstraFoliageChunkReadResult::Read: return "read";
    case EOstraFoliageChunkReadResult::WrongMagic: return "not a foliage chunk file";
    case EOstraFoliageChunkReadResult::UnsupportedVersion: return "a version other than 1 and 2";
    case EOstraFoliageChunkReadResult::Truncated: return "shorter than its instance count needs";
    case EOstraFoliageChunkReadResult::CountTooLarge: return "an instance count beyond the file layout's offsets";
    case EOstraFoliageChunkReadResult::BadCellOffsets: return "cell offsets that do not rise from 0 to the instance count";
    }
    // Reached only by a value outside the enumerators listed above.
    return "unknown";
}

// The arrays must go out in the order in which Read takes them in. Types, extents and thresholds
// shorter than the positions are padded with 0, 0 and -1. Run BuildCells first: without offsets
// every table entry is written as N, and Read refuses a table that does not start at 0.
std::vector<uint8> Write(const FOstraFoliageChunkData& Data, bool bWithThresholds)
{
    std::vector<uint8> Out;
    const size_t N = Data.Positions.size();
    // Sized for version 2; a version 1 chunk needs 4 bytes less per instance.
    Out.reserve(FoliageHeaderSize + FoliageCellBytes + N * 19);
    Out.insert(Out.end(), {'O', 'S', 'T', '1'});
    AppendFoliageValue<uint16>(Out, bWithThresholds ? 2 : 1);
    AppendFoliageValue<uint16>(Out, 0);
    AppendFoliageValue<int32>(Out, int32(N));
    AppendFoliageValue<int32>(Out, Data.Key.X);
    AppendFoliageValue<int32>(Out, Data.Key.Y);
    AppendFoliagePosition(Out, Data.Bounds.Min);
    AppendFoliagePosition(Out, Data.Bounds.Max);
    // An empty chunk is the 44 byte header alone, without an offset table, which matches Read
    // skipping the arrays for a count of 0.
    if (N == 0)
    {
        return Out;
    }
    for (const FOstraFoliagePosition& Position : Data.Positions)
    {
        AppendFoliagePosition(Out, Position);
    }
    for (int32 Cell = 0; Cell < OstraFoliageCellOffsetCount; ++Cell)
    {
        AppendFoliageValue<int32>(Out, size_t(Cell) < Data.CellOffsets.size() ? Data.CellOffsets[size_t(Cell)] : int32(N));
    }
    for (size_t Index = 0; Index < N; ++Index)
    {
        Out.push_back(Index < Data.Types.size() ? Data.Types[Index] : 0);
    }
    for (size_t Index = 0; Index < N; ++Index)
    {
        AppendFoliageValue<uint16>(Out, Index < Data.Extents.size() ? Data.Extents[Index] : 0);
    }
    if (bWithThresholds)
    {
        for (size_t Index = 0; Index < N; ++Index)
        {
            AppendFoliageValue<float>(Out, Index < Data.DensityThresholds.size() ? Data.DensityThresholds[Index] : -1.0f);
        }
    }
    return Out;
}

// A counting sort of the instances by cell, row by row. Positions and bounds must be set
// beforehand. Instances of one cell keep their relative order, but their indices change, so an
// index taken before the call no longer names the same instance.
void BuildCells(FOstraFoliageChunkData& Data)
{
    const size_t N = Data.Positions.size();
    // Brings the parallel arrays to the length of the positions, so that the moves below can index
    // them all alike. Values already there are kept.
    Data.Types.resize(N, 0);
    Data.Extents.resize(N, 0);
    Data.DensityThresholds.resize(N, -1.0f);
    std::vector<int32> CellOfInstance(N);
    std::vector<int32> Counts(OstraFoliageCellOffsetCount, 0);
    for (size_t Index = 0; Index < N; ++Index)
    {
        const FOstraFoliagePosition& P = Data.Positions[Index];
        CellOfInstance[Index] = CellOf(P.Y, Data.Bounds.Min.Y, Data.Bounds.Max.Y) * OstraFoliageCellsPerSide +
                                CellOf(P.X, Data.Bounds.Min.X, Data.Bounds.Max.X);
        // Counted one place further on, so that the running sum below turns each entry into the
        // start of its cell. Instances in cells 2, 0 and 2 give counts 0, 1, 0, 2 and then starts
        // 0, 1, 1, 3.
        ++Counts[size_t(CellOfInstance[Index]) + 1];
    }
    for (size_t Cell = 1; Cell < Counts.size(); ++Cell)
    {
        Counts[Cell] += Counts[Cell - 1];
    }
    // Saved before the loop below advances Counts, and before Sorted is copied from Data, so that
    // the sorted chunk carries the untouched starts.
    Data.CellOffsets = Counts;
    FOstraFoliageChunkData Sorted = Data;
    for (size_t Index = 0; Index < N; ++Index)
    {
        // The cell's start serves as its next free slot. With cells 2, 0 and 2, the instances go
        // to slots 1, 0 and 2.
        const size_t To = size_t(Counts[size_t(CellOfInstance[Index])]++);
        Sorted.Positions[To] = Data.Positions[Index];
        Sorted.Types[To] = Data.Types[Index];
        Sorted.Extents[To] = Data.Extents[Index];
        Sorted.DensityThresholds[To] = Data.DensityThresholds[Index];
    }
    Data = std::move(Sorted);
}

int32 CellOf(float Coordinate, float Min, float Max)
{
    // For a range of 0 to 100, coordinate 50 lies half way along the cells. Coordinate 100 gives
    // OstraFoliageCellsPerSide itself, one too many, and is clamped to the last cell below.
    const double Cell = std::floor((double(Coordinate) - Min) / (double(Max) - Min) * OstraFoliageCellsPerSide);
    // Also a flat or broken box (NaN, infinite) lands in a cell rather than outside the grid.
    if (!(Cell >= 0.0))
    {
        return 0;
    }
    return Cell >= OstraFoliageCellsPerSide - 1 ? OstraFoliageCellsPerSide - 1 : int32(Cell);
}

// Appends without clearing, so that one list can gather several chunks. Distance is measured in X
// and Y only; height plays no part. The results come in cell order, not by distance.
void CollectNearby(const FOstraFoliageChunkData& Data, const FOstraFoliagePosition& Point, float Radius, float DensityScale,
                   std::vector<FOstraFoliageNearbyInstance>& OutInstances)
{
    const FOstraFoliageBounds& B = Data.Bounds;
    if (B.Min.X > Point.X + Radius || B.Max.X < Point.X - Radius || B.Min.Y > Point.Y + Radius || B.Max.Y < Point.Y - Radius)
    {
        return;
    }
    // A chunk without instances or without a full offset table has nothing that can be walked by
    // cell.
    if (Data.Positions.empty() || Data.CellOffsets.size() != size_t(OstraFoliageCellOffsetCount))
    {
        return;
    }
    const float RadiusSquared = Radius * Radius;
    // CellOf clamps, so a circle reaching past the bounds still gives valid rows and columns. The
    // cells cover the square around the circle; the distance test below drops the instances in its
    // corners.
    const int32 FirstRow = CellOf(Point.Y - Radius, B.Min.Y, B.Max.Y);
    const int32 LastRow = CellOf(Point.Y + Radius, B.Min.Y, B.Max.Y);
    const int32 FirstColumn = CellOf(Point.X - Radius, B.Min.X, B.Max.X);
    const int32 LastColumn = CellOf(Point.X + Radius, B.Min.X, B.Max.X);
    for (int32 Row = FirstRow; Row <= LastRow; ++Row)
    {
        for (int32 Column = FirstColumn; Column <= LastColumn; ++Column)
        {
            const size_t Cell = size_t(Row * OstraFoliageCellsPerSide + Column);
            for (int32 Index = Data.CellOffsets[Cell]; Index < Data.CellOffsets[Cell + 1]; ++Index)
            {
                const FOstraFoliagePosition& P = Data.Positions[size_t(Index)];
                const float DX = P.X - Point.X;
                const float DY = P.Y - Point.Y;
                const float DistanceSquared = DX * DX + DY * DY;
                // The comparison below is strict: a threshold of 0.5 is left out at a scale of 0.5
                // and kept at 0.6.
                const float Threshold = Data.DensityThresholds[size_t(Index)];
                // Written so that a position or threshold that is not a number is left out.
                if (!(DistanceSquared <= RadiusSquared) || !(Threshold < DensityScale))
                {
                    continue;
                }
                OutInstances.push_back({Data.Key, Index, P, Data.Types[size_t(Index)], Data.Extents[size_t(Index)], DistanceSquared, Threshold});
            }
        }
    }
}

void SortByDistance(std::vector<FOstraFoliageNearbyInstance>& Instances)
{
    // Ties in a fixed order, so that a listing does not depend on which chunk a worker copied first.
    std::sort(Instances.begin(), Instances.end(), [](const FOstraFoliageNearbyInstance& A, const FOstraFoliageNearbyInstance& B) {
        if (A.DistanceSquared != B.DistanceSquared)
        {
            return A.DistanceSquared < B.DistanceSquared;
        }
        if (A.ChunkKey != B.ChunkKey)
        {
            return A.ChunkKey < B.ChunkKey;
        }
        return A.InstanceIndex < B.InstanceIndex;
    });
}

FString FileName(const FOstraFoliageChunkKey& Key)
{
    return "OstraFoliageData_X_" + std::to_string(Key.X) + "_Y_" + std::to_string(Key.Y) + ".bin";
}

// "/Game/Maps/UEDPIE_0_Forest.Forest" becomes "Forest": the path goes first, then everything from
// the last dot, then the play-in-editor prefix. This lets a play session find the files of the map
// it was started from.
FString WorldName(std::string_view PackageName)
{
    std::string_view Name = PackageName.substr(PackageName.rfind('/') == std::string_view::npos ? 0 : PackageName.rfind('/') + 1);
    if (const size_t Dot = Name.rfind('.'); Dot != std::string_view::npos)
    {
        Name = Name.substr(0, Dot);
    }
    constexpr std::string_view PiePrefix = "UEDPIE_";
    if (Name.starts_with(PiePrefix))
    {
        const size_t Digits = Name.find_first_not_of("0123456789", PiePrefix.size());
        // The prefix is removed only when digits and an underscore follow it; "UEDPIE_Forest" and
        // "UEDPIE_12" stay whole.
        if (Digits != std::string_view::npos && Digits > PiePrefix.size() && Name[Digits] == '_')
        {
            Name = Name.substr(Digits + 1);
        }
    }
    return FString(Name);
}

FString FilePath(std::string_view ContentDir, std::string_view World, const FOstraFoliageChunkKey& Key)
{
    return FPaths::Combine(FPaths::Combine(ContentDir, "OstraFoliage/" + FString(World) + "/DataChunks"), FileName(Key));
}
} // namespace OstraFoliageChunk
