/*
 * Checks the chunk file's reader and writer and the radius query over a chunk, with bytes and
 * positions made in memory. The file tests start from bytes laid out by hand, so a mistake that
 * Read and Write share still shows. The query tests turn positions into chunk data through
 * BuildCells and hand it to CollectNearby, which appends, so SortByDistance has to run after the
 * last chunk is collected. The closing test feeds cut and altered copies of the hand-made file to
 * the fuzz entry point.
 */
#include "OstraFoliageChunk.h"

#include <gmock/gmock.h>

#include <cstring>

namespace
{
// The file laid out field by field as its format gives it, independent of the writer.
struct FChunkBytes
{
    std::vector<uint8> Bytes;
    template <typename T>
    FChunkBytes& Put(T Value)
    {
        // Copies the value as it lies in memory: its width is that of T, which is why callers name
        // the type wherever a literal would deduce a wider one, and its byte order is the host's,
        // which has to be little-endian to match the format.
        const auto* Raw = reinterpret_cast<const uint8*>(&Value);
        Bytes.insert(Bytes.end(), Raw, Raw + sizeof(T));
        return *this;
    }
    template <typename T>
    void PutAt(size_t Offset, T Value)
    {
        // Overwrites in place and never grows the buffer, so Offset + sizeof(T) must lie within
        // Bytes. A test that also shortens the file patches it first.
        std::memcpy(Bytes.data() + Offset, &Value, sizeof(T));
    }
};

// Two instances in a 320-unit box: the first in cell 0, the second in cell 33 (row 1, column 1).
FChunkBytes TwoInstanceFile(uint16 Version)
{
    FChunkBytes File;
    File.Bytes = {'O', 'S', 'T', '1'};
    // The reserved field holds a value other than 0 to show that the reader ignores it. The
    // negative chunk X shows that coordinates are read as signed.
    File.Put<uint16>(Version).Put<uint16>(0xBEEF).Put<int32>(2).Put<int32>(-3).Put<int32>(5);
    File.Put(0.0f).Put(0.0f).Put(-1.0f).Put(320.0f).Put(320.0f).Put(50.0f);
    File.Put(5.0f).Put(5.0f).Put(1.0f).Put(15.0f).Put(15.0f).Put(2.0f);
    // Entry 0 is 0, entries 1 to 33 are 1 and entries 34 to 1024 are 2. Cell 0 is therefore [0,
    // 1), cell 33 is [1, 2) and the cells between and after them are empty.
    for (int32 Cell = 0; Cell < 1025; ++Cell)
    {
        File.Put<int32>(Cell == 0 ? 0 : (Cell <= 33 ? 1 : 2));
    }
    File.Put<uint8>(3).Put<uint8>(129);
    // 65535 is the largest extent the field can hold; read as a signed number it would come back
    // as -1.
    File.Put<uint16>(40).Put<uint16>(65535);
    if (Version == 2)
    {
        File.Put(0.25f).Put(-1.0f);
    }
    return File;
}
} // namespace

TEST(FoliageChunkFile, BothVersionsReadEveryFieldAtItsOffset)
{
    for (const uint16 Version : {uint16(1), uint16(2)})
    {
        SCOPED_TRACE(Version);
        const FChunkBytes File = TwoInstanceFile(Version);
        // An instance takes 12 bytes of position, 1 of kind and 2 of extent, and in version 2
        // another 4 of threshold: 4174 bytes for version 1 and 4182 for version 2.
        ASSERT_EQ(File.Bytes.size(), size_t(4144 + (Version == 2 ? 19 : 15) * 2));
        FOstraFoliageChunkData Data;
        ASSERT_EQ(OstraFoliageChunk::Read(File.Bytes, Data), EOstraFoliageChunkReadResult::Read);
        EXPECT_TRUE(Data.bLoaded);
        EXPECT_TRUE(Data.Bounds.bIsValid);
        EXPECT_EQ(Data.Key, (FOstraFoliageChunkKey{-3, 5}));
        EXPECT_EQ(Data.Bounds.Min, (FOstraFoliagePosition{0, 0, -1}));
        EXPECT_EQ(Data.Bounds.Max, (FOstraFoliagePosition{320, 320, 50}));
        EXPECT_THAT(Data.Positions, testing::ElementsAre(FOstraFoliagePosition{5, 5, 1}, FOstraFoliagePosition{15, 15, 2}));
        EXPECT_EQ(Data.CellOffsets.size(), 1025u);
        EXPECT_EQ(Data.CellOffsets[33], 1);
        EXPECT_EQ(Data.CellOffsets[34], 2);
        EXPECT_THAT(Data.Types, testing::ElementsAre(3, 129));
        EXPECT_THAT(Data.Extents, testing::ElementsAre(40, 65535));
        // A version-1 file has no thresholds: its instances are present at any density.
        EXPECT_THAT(Data.DensityThresholds, Version == 2 ? testing::ElementsAre(0.25f, -1.0f) : testing::ElementsAre(-1.0f, -1.0f));

        // The writer lays out the same bytes (its reserved field written as 0).
        FChunkBytes Expected = File;
        Expected.PutAt<uint16>(6, 0);
        // The flag has to follow the version that was read, or the two files would differ by the 8
        // bytes of thresholds.
        EXPECT_EQ(OstraFoliageChunk::Write(Data, Version == 2), Expected.Bytes);
    }
}

TEST(FoliageChunkFile, AChunkWithoutInstancesReadsNothingAfterItsBounds)
{
    // A negative count must be taken as no instances; converted to an unsigned size it would ask
    // for an enormous array.
    for (const int32 Count : {0, -7})
    {
        FChunkBytes File = TwoInstanceFile(2);
        File.PutAt<int32>(8, Count);
        // Leaves exactly the 20 bytes before the bounds and the 24 bytes of bounds. The file then
        // has no cell table, so the query below must cope with a chunk that was given none.
        File.Bytes.resize(44);
        FOstraFoliageChunkData Data;
        ASSERT_EQ(OstraFoliageChunk::Read(File.Bytes, Data), EOstraFoliageChunkReadResult::Read) << Count;
        EXPECT_TRUE(Data.bLoaded);
        EXPECT_TRUE(Data.Positions.empty());
        std::vector<FOstraFoliageNearbyInstance> Found;
        OstraFoliageChunk::CollectNearby(Data, {5, 5, 0}, 100.0f, 1.0f, Found);
        EXPECT_TRUE(Found.empty());
    }
}

TEST(FoliageChunkFile, ADamagedFileIsRefusedAndLeavesTheDataUnread)
{
    struct FCase
    {
        const char* What;
        std::function<void(FChunkBytes&)> Damage;
        EOstraFoliageChunkReadResult Expected;
    };
    // With N = 2 the cell offsets start at 44 + 24 = 68. Entry 40 normally holds 2, so 0 falls
    // below entry 39 and 9 exceeds N. A count of 3 needs 4144 + 19 × 3 = 4201 bytes where the file
    // has 4182. The empty file must answer Truncated, so the size is checked before the magic, and
    // the huge count must answer CountTooLarge, so the overflow is checked before the size.
    const FCase Cases[] = {
        {"wrong magic", [](FChunkBytes& F) { F.Bytes[3] = '2'; }, EOstraFoliageChunkReadResult::WrongMagic},
        {"version 0", [](FChunkBytes& F) { F.PutAt<uint16>(4, 0); }, EOstraFoliageChunkReadResult::UnsupportedVersion},
        {"version 3", [](FChunkBytes& F) { F.PutAt<uint16>(4, 3); }, EOstraFoliageChunkReadResult::UnsupportedVersion},
        {"empty", [](FChunkBytes& F) { F.Bytes.clear(); }, EOstraFoliageChunkReadResult::Truncated},
        {"header cut short", [](FChunkBytes& F) { F.Bytes.resize(43); }, EOstraFoliageChunkReadResult::Truncated},
        {"last threshold missing", [](FChunkBytes& F) { F.Bytes.pop_back(); }, EOstraFoliageChunkReadResult::Truncated},
        {"a count beyond the file", [](FChunkBytes& F) { F.PutAt<int32>(8, 3); }, EOstraFoliageChunkReadResult::Truncated},
        {"a count whose offsets overflow", [](FChunkBytes& F) { F.PutAt<int32>(8, 0x7FFFFFFF); }, EOstraFoliageChunkReadResult::CountTooLarge},
        {"the first offset not 0", [](FChunkBytes& F) { F.PutAt<int32>(44 + 24, 1); }, EOstraFoliageChunkReadResult::BadCellOffsets},
        {"offsets falling", [](FChunkBytes& F) { F.PutAt<int32>(44 + 24 + 4 * 40, 0); }, EOstraFoliageChunkReadResult::BadCellOffsets},
        {"an offset beyond N", [](FChunkBytes& F) { F.PutAt<int32>(44 + 24 + 4 * 40, 9); }, EOstraFoliageChunkReadResult::BadCellOffsets},
        {"the last offset not N", [](FChunkBytes& F) { F.PutAt<int32>(44 + 24 + 4 * 1024, 1); }, EOstraFoliageChunkReadResult::BadCellOffsets},
    };
    for (const FCase& Case : Cases)
    {
        // Each case damages a fresh valid file, so the refusal has a single cause.
        FChunkBytes File = TwoInstanceFile(2);
        Case.Damage(File);
        FOstraFoliageChunkData Data;
        EXPECT_EQ(OstraFoliageChunk::Read(File.Bytes, Data), Case.Expected) << Case.What;
        // Data began empty and unloaded, so these two checks catch a reader that fills its output
        // before it has validated the whole file.
        EXPECT_FALSE(Data.bLoaded) << Case.What;
        EXPECT_TRUE(Data.Positions.empty()) << Case.What;
    }
}

TEST(FoliageChunkFile, TheFileOfAChunkIsNamedByItsSignedCoordinatesUnderItsWorld)
{
    EXPECT_EQ(OstraFoliageChunk::FileName({-3, 5}), "OstraFoliageData_X_-3_Y_5.bin");
    EXPECT_EQ(OstraFoliageChunk::FilePath("/p/Content", "LootDemo", {0, -12}), "/p/Content/OstraFoliage/LootDemo/DataChunks/OstraFoliageData_X_0_Y_-12.bin");
    // The cases cover a path, an object name after the dot, and a play-in-editor prefix with one
    // digit and with two. UEDPIE_Demo has no number after the prefix, so it is an ordinary name
    // and stays whole.
    const std::pair<const char*, const char*> Worlds[] = {
        {"/Game/Maps/LootDemo", "LootDemo"},
        {"/Game/Maps/LootDemo.LootDemo", "LootDemo"},
        {"/Game/Maps/UEDPIE_0_LootDemo", "LootDemo"},
        {"/Game/Maps/UEDPIE_12_Open.World", "Open"},
        {"UEDPIE_Demo", "UEDPIE_Demo"},
        {"Plain", "Plain"},
    };
    for (const auto& [Package, World] : Worlds)
    {
        EXPECT_EQ(OstraFoliageChunk::WorldName(Package), World) << Package;
    }
}

namespace
{
// A 320 by 320 chunk at the origin (cells of 10 units) with the given instances.
FOstraFoliageChunkData FoliageChunkOf(FOstraFoliageChunkKey Key, std::vector<FOstraFoliagePosition> Positions, std::vector<float> Thresholds = {})
{
    FOstraFoliageChunkData Data;
    Data.Key = Key;
    // The key places the box: chunk (1, 0) spans X 320 to 640 and Y 0 to 320. Divided by 32 cells
    // per side, each cell is 10 units wide.
    Data.Bounds = {{float(Key.X) * 320.0f, float(Key.Y) * 320.0f, 0}, {float(Key.X + 1) * 320.0f, float(Key.Y + 1) * 320.0f, 100}, true};
    Data.Positions = std::move(Positions);
    Data.DensityThresholds = std::move(Thresholds);
    // Instances without a given threshold get -1.0 and are present at any density. This must come
    // before BuildCells, which moves thresholds along with their positions.
    Data.DensityThresholds.resize(Data.Positions.size(), -1.0f);
    // Reorders the instances by cell, so an index into the result need not match the order in
    // which the test listed them.
    OstraFoliageChunk::BuildCells(Data);
    // Read sets this for data from a file; data built in memory has to set it itself.
    Data.bLoaded = true;
    return Data;
}

// Keeps the order of the results, so comparing with ElementsAre checks the sorting as well as the
// selection.
std::vector<FOstraFoliagePosition> FoundPositions(const std::vector<FOstraFoliageNearbyInstance>& Found)
{
    std::vector<FOstraFoliagePosition> Positions;
    for (const FOstraFoliageNearbyInstance& Instance : Found)
    {
        Positions.push_back(Instance.Position);
    }
    return Positions;
}
} // namespace

TEST(FoliageNearbyInstances, TheRadiusIncludesItsEdgeAndMeasuresHorizontally)
{
    // From (100, 100): 50 units away exactly (3-4-5), just beyond, and straight above (height is ignored).
    const FOstraFoliageChunkData Data = FoliageChunkOf({0, 0}, {{130, 140, 0}, {130, 140.01f, 0}, {100, 100, 99}});
    std::vector<FOstraFoliageNearbyInstance> Found;
    // 30² + 40² and 50² are both exactly 2500 in floats, so the first instance tests the edge
    // itself. At Y 140.01 the sum is about 2500.8 and falls outside.
    OstraFoliageChunk::CollectNearby(Data, {100, 100, 0}, 50.0f, 1.0f, Found);
    OstraFoliageChunk::SortByDistance(Found);
    EXPECT_THAT(FoundPositions(Found), testing::ElementsAre(FOstraFoliagePosition{100, 100, 99}, FOstraFoliagePosition{130, 140, 0}));
    ASSERT_EQ(Found.size(), 2u);
    EXPECT_EQ(Found[1].DistanceSquared, 2500.0f);
    // The index names the instance in the chunk's arrays.
    EXPECT_EQ(Data.Positions[size_t(Found[1].InstanceIndex)], (FOstraFoliagePosition{130, 140, 0}));
}

TEST(FoliageNearbyInstances, AThresholdAtOrAboveTheDensityScaleLeavesTheInstanceOut)
{
    // The instances lie 0, 2 and 4 units from the point, well within the radius of 20, so only a
    // threshold can leave one out. The comparison is strict: 0.5 is not below a scale of 0.5,
    // while 0.49 is.
    const FOstraFoliageChunkData Data = FoliageChunkOf({0, 0}, {{10, 10, 0}, {12, 10, 0}, {14, 10, 0}}, {0.5f, 0.49f, -1.0f});
    std::vector<FOstraFoliageNearbyInstance> Found;
    OstraFoliageChunk::CollectNearby(Data, {10, 10, 0}, 20.0f, 0.5f, Found);
    OstraFoliageChunk::SortByDistance(Found);
    EXPECT_THAT(FoundPositions(Found), testing::ElementsAre(FOstraFoliagePosition{12, 10, 0}, FOstraFoliagePosition{14, 10, 0}));
    ASSERT_EQ(Found.size(), 2u);
    EXPECT_EQ(Found[0].DensityThreshold, 0.49f);
}

TEST(FoliageNearbyInstances, APointOutsideTheBoundsStillReachesTheBorderCells)
{
    // Instances in the corner cells; the point lies outside the box on each side, within the radius of them.
    const FOstraFoliageChunkData Data = FoliageChunkOf({0, 0}, {{1, 1, 0}, {319, 319, 0}, {1, 319, 0}, {160, 160, 0}});
    // From (-20, -20) the square reaches from -60 to 20 on each axis, which clamps to columns and
    // rows 0 to 2. The corner instance at (1, 1) is 21 units off on both axes, and 882 is below
    // 40² = 1600.
    const std::pair<FOstraFoliagePosition, FOstraFoliagePosition> Cases[] = {
        {{-20, -20, 0}, {1, 1, 0}},
        {{340, 340, 0}, {319, 319, 0}},
        {{-20, 340, 0}, {1, 319, 0}},
    };
    for (const auto& [Point, Expected] : Cases)
    {
        std::vector<FOstraFoliageNearbyInstance> Found;
        OstraFoliageChunk::CollectNearby(Data, Point, 40.0f, 1.0f, Found);
        EXPECT_THAT(FoundPositions(Found), testing::ElementsAre(Expected)) << Point.X << ", " << Point.Y;
    }
    // Beyond the radius of the box nothing is visited.
    std::vector<FOstraFoliageNearbyInstance> Found;
    // The square ends at X -60, short of the box, and every instance is more than 100 units away
    // along X alone.
    OstraFoliageChunk::CollectNearby(Data, {-100, 160, 0}, 40.0f, 1.0f, Found);
    EXPECT_TRUE(Found.empty());
}

TEST(FoliageNearbyInstances, ResultsAcrossChunksComeNearestFirst)
{
    // Across the border between chunks (0, 0) and (1, 0) at X 320.
    const FOstraFoliageChunkData Left = FoliageChunkOf({0, 0}, {{300, 10, 0}, {315, 10, 0}});
    const FOstraFoliageChunkData Right = FoliageChunkOf({1, 0}, {{330, 10, 0}, {322, 10, 0}});
    // Both calls append to this one list. The distances are 20 and 5 on the left, 10 and 2 on the
    // right, so the sorted order alternates between the chunks and joining two separately sorted
    // lists would not pass.
    std::vector<FOstraFoliageNearbyInstance> Found;
    OstraFoliageChunk::CollectNearby(Left, {320, 10, 0}, 25.0f, 1.0f, Found);
    OstraFoliageChunk::CollectNearby(Right, {320, 10, 0}, 25.0f, 1.0f, Found);
    OstraFoliageChunk::SortByDistance(Found);
    EXPECT_THAT(FoundPositions(Found), testing::ElementsAre(FOstraFoliagePosition{322, 10, 0}, FOstraFoliagePosition{315, 10, 0},
                                                            FOstraFoliagePosition{330, 10, 0}, FOstraFoliagePosition{300, 10, 0}));
    ASSERT_EQ(Found.size(), 4u);
    // InstanceIndex counts within one chunk, so a merged result needs the key to tell which chunk
    // it refers to.
    EXPECT_EQ(Found[0].ChunkKey, (FOstraFoliageChunkKey{1, 0}));
}

TEST(FoliageNearbyInstances, ABrokenBoxOrPositionNeitherLeavesTheGridNorIsFound)
{
    // Dividing by the box's width would give 0/0 here and 5/0 in the next check. Neither NaN nor
    // infinity may reach the conversion to an integer, which is undefined for values the integer
    // cannot hold.
    EXPECT_EQ(OstraFoliageChunk::CellOf(0.0f, 0.0f, 0.0f), 0) << "a flat box, on it";
    EXPECT_EQ(OstraFoliageChunk::CellOf(5.0f, 0.0f, 0.0f), 31) << "a flat box, beside it";
    EXPECT_EQ(OstraFoliageChunk::CellOf(std::numeric_limits<float>::quiet_NaN(), 0.0f, 320.0f), 0);
    EXPECT_EQ(OstraFoliageChunk::CellOf(1e30f, 0.0f, 320.0f), 31);
    EXPECT_EQ(OstraFoliageChunk::CellOf(-1e30f, 0.0f, 320.0f), 0);
    FOstraFoliageChunkData Data = FoliageChunkOf({0, 0}, {{10, 10, 0}, {11, 10, 0}});
    // Set after BuildCells, so the instance keeps its place in a cell the query visits and the
    // distance test has to reject it. A comparison with NaN is false, so the test must ask whether
    // the instance is inside, not whether it is outside.
    Data.Positions[1].X = std::numeric_limits<float>::quiet_NaN();
    std::vector<FOstraFoliageNearbyInstance> Found;
    OstraFoliageChunk::CollectNearby(Data, {10, 10, 0}, 20.0f, 1.0f, Found);
    EXPECT_EQ(Found.size(), 1u);
}

// With C linkage the parameter types are not part of the symbol, so the linker would not notice if
// this declaration and the definition disagreed.
extern "C" void QSFuzzFoliageChunk(const std::vector<uint8>& Bytes);

// Under the sanitizers: every prefix of a file, and every byte of its header and first cell offsets set to each of a
// few values, is read (or refused) and queried without a fault.
TEST(FoliageChunkFile, EveryCutAndDamagedHeaderByteIsReadOrRefusedSafely)
{
    const std::vector<uint8> Whole = TwoInstanceFile(2).Bytes;
    // Up to 80 bytes every length is tried: that covers the 44 bytes of header and bounds, the 24
    // of positions and the first three cell offsets. Beyond that, steps of 97 keep the run short.
    for (size_t Size = 0; Size <= Whole.size(); Size += (Size < 80 ? 1 : 97))
    {
        QSFuzzFoliageChunk(std::vector<uint8>(Whole.begin(), Whole.begin() + std::ptrdiff_t(Size)));
    }
    for (size_t At = 0; At < 80; ++At)
    {
        // In the highest byte of the count, 0x7F makes it huge while 0x80 and 0xFF make it
        // negative.
        for (const uint8 Value : {uint8(0x00), uint8(0x7F), uint8(0x80), uint8(0xFF)})
        {
            // A new copy each time keeps the damage to one byte. Nothing is asserted here: the
            // test fails only if the call itself does.
            std::vector<uint8> Damaged = Whole;
            Damaged[At] = Value;
            QSFuzzFoliageChunk(Damaged);
        }
    }
}
