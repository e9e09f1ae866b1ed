/*
 * Checks region lookup and region levels from the raw bitmap up to the running subsystem. The
 * early tests need no world: they feed hand-built bitmaps, level tables and save bytes straight to
 * the decoder, the level formula and the save record. The later tests use a fixture that writes a
 * small map and its bitmap to disk, points the world settings at them and then moves the pawn or
 * queries positions. A map is picked up when OnWorldBeginPlay runs, so a test that changes the
 * bitmap or map configuration calls it again. The last test builds one save holding several
 * records and feeds damaged copies of it to the fuzz entry.
 */
#include "InventoryPersistentData.h"
#include "EngineTestFixture.h"
#include "ProgressionDoubles.h"
#include "SaveSystemDouble.h"
#include "GameSystem/VantrelSystemWorldSettings.h"
#include "PopulationSettings.h"
#include "Regions/RegionConfigDataAsset.h"
#include "Regions/RegionMapConfigDataAsset.h"
#include "Regions/RegionsSubsystem.h"
#include "NewGamePlus/NewGamePlusSaveRecords.h"
#include "PlaythroughSettings/VantrelPlaythoughSettingsSubsystem.h"
#include "TimeSystem/TimeSystemImpl.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
// A region table whose level is set by the test (the player's level "now").
class UTestRegionConfig : public URegionConfigDataAsset
{
    QS_CLASS(UTestRegionConfig, URegionConfigDataAsset)
public:
    // Ignores the region index, so a test can tell a level locked on entry from the live one by
    // changing LiveLevel between two calls.
    uint8 GetRegionLevel(const UObject*, int32) const override { return LiveLevel; }
    uint8 LiveLevel = 4;
};

// What OnRegionStatusUpdated said: "Region.North new entered".
class URegionListener : public UObject
{
    QS_CLASS(URegionListener, UObject)
public:
    // Bound to OnRegionStatusUpdated by Configure. Both flags end up in the text, so one string
    // comparison checks the tag, the first visit and the entry together, and the vector keeps the
    // order of the events.
    void Record(const FRegionData& Region, bool bNew, bool bEntered)
    {
        Heard.push_back(Region.RegionTag.ToString() + (bNew ? " new" : " known") + (bEntered ? " entered" : ""));
    }
    std::vector<FString> Heard;
};

// Copies four bytes in the machine's byte order, which matches the bitmap format on a
// little-endian machine. At need not be aligned, but At + 4 must lie within Bytes, as nothing is
// checked here.
void Put32(std::vector<uint8>& Bytes, size_t At, uint32 Value) { std::memcpy(Bytes.data() + At, &Value, 4); }

// A bitmap of 4-bit pixels; Pixels[y][x], y = 0 being the last row stored (rows are stored bottom-up).
std::vector<uint8> MakeBitmap(const std::vector<std::vector<uint8>>& Pixels, uint32 BitCount = 4)
{
    // The first row sets the width, so the other rows must be at least as long. No rows at all
    // gives width 0 and a file of header and palette alone.
    const int32 Height = int32(Pixels.size());
    const int32 Width = Height > 0 ? int32(Pixels[0].size()) : 0;
    // Rows are padded to whole 4-byte units. Width 3 needs 12 bits: (12 + 31) / 32 = 1 unit, so 4
    // bytes. The stride assumes 4 bits per pixel whatever BitCount says, because BitCount goes
    // into the header alone.
    const size_t Stride = size_t(((Width * 4 + 31) / 32) * 4);
    const uint32 Offset = 54 + 64; // header and a 16-colour palette
    std::vector<uint8> Bytes(Offset + Stride * size_t(Height), 0);
    Bytes[0] = 'B';
    Bytes[1] = 'M';
    Put32(Bytes, 10, Offset);
    Put32(Bytes, 18, uint32(Width));
    Put32(Bytes, 22, uint32(Height));
    Put32(Bytes, 28, BitCount);
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            // Two pixels share a byte, the even X in the high half. The row {1, 2, 3} becomes 0x12
            // 0x30 and two bytes of padding. Height - 1 - Y puts row 0 last in the file. The bytes
            // start at zero, so the OR below can fill the halves in any order.
            uint8& Byte = Bytes[Offset + size_t(Height - 1 - Y) * Stride + size_t(X / 2)];
            Byte |= (X % 2) ? Pixels[size_t(Y)][size_t(X)] : uint8(Pixels[size_t(Y)][size_t(X)] << 4);
        }
    }
    return Bytes;
}
} // namespace

QS_IMPLEMENT_CLASS(UTestRegionConfig, "VantrelSystemTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(URegionListener, "VantrelSystemTests")

TEST(RegionMap, ReadsNibblesOfBottomUpRowsAndClampsToTheEdges)
{
    FRegionMap Map;
    // Width 3: a padded stride of 4 bytes, an odd last pixel.
    ASSERT_TRUE(Map.Read(MakeBitmap({{1, 2, 3}, {4, 5, 6}})));
    EXPECT_EQ(Map.GetWidth(), 3);
    EXPECT_EQ(Map.GetHeight(), 2);
    const std::vector<int32> Read = {Map.GetIndex(0, 0), Map.GetIndex(1, 0), Map.GetIndex(2, 0), Map.GetIndex(0, 1), Map.GetIndex(2, 1)};
    EXPECT_THAT(Read, testing::ElementsAre(1, 2, 3, 4, 6));
    // Beyond the edges: the nearest edge pixel.
    EXPECT_EQ(Map.GetIndex(-5, -5), 1);
    EXPECT_EQ(Map.GetIndex(99, 99), 6);
}

TEST(RegionMap, AnUntrustworthyHeaderIsAFailedReadThatMapsEverythingToZero)
{
    // Two rows of 4 bytes behind 118 bytes of header and palette, 126 bytes in all. The damaged
    // variants below are cut or patched from this one, so a refusal comes from the single thing
    // that was changed.
    const std::vector<uint8> Good = MakeBitmap({{7, 7}, {7, 7}});
    struct FCase
    {
        const char* Name;
        std::vector<uint8> Bytes;
    };
    // Cutting one byte off the end removes padding rather than a pixel, so the reader has to ask
    // for whole padded rows. The bit count with bit 16 set still has 4 in its low half, which a
    // reader looking at 16 bits alone would accept.
    std::vector<FCase> Cases = {
        {"another bit count", MakeBitmap({{7, 7}}, 8)},
        {"a bit count with more bits set above it", MakeBitmap({{7, 7}}, 4 | (1u << 16))},
        {"shorter than the header", std::vector<uint8>(Good.begin(), Good.begin() + 30)},
        {"pixel rows past the end", std::vector<uint8>(Good.begin(), Good.end() - 1)},
        {"empty", {}},
    };
    std::vector<uint8> ZeroWidth = Good;
    Put32(ZeroWidth, 18, 0);
    Cases.push_back({"width 0", ZeroWidth});
    std::vector<uint8> NegativeHeight = Good;
    // Stored as 0xFFFFFFFE, which is -2 when the field is read as signed and a huge height when
    // read as unsigned.
    Put32(NegativeHeight, 22, uint32(-2));
    Cases.push_back({"negative height (top-down rows)", NegativeHeight});
    std::vector<uint8> FarOffset = Good;
    // Close to the top of the 32-bit range, so a bounds check that adds to this offset in 32 bits
    // could wrap round to a small number.
    Put32(FarOffset, 10, 0xFFFFFFF0u);
    Cases.push_back({"pixel data offset outside the file", FarOffset});
    std::vector<uint8> HugeWidth = Good;
    // At 4 bits per pixel the row length in bits no longer fits 32 bits. The size check must not
    // overflow into a stride that seems to fit the file.
    Put32(HugeWidth, 18, 0x7FFFFFFF);
    Cases.push_back({"a width whose rows cannot fit", HugeWidth});
    for (const FCase& Case : Cases)
    {
        // A fresh map for each case, so an empty result cannot be left over from the case before.
        FRegionMap Map;
        EXPECT_FALSE(Map.Read(Case.Bytes)) << Case.Name;
        EXPECT_TRUE(Map.IsEmpty()) << Case.Name;
        EXPECT_EQ(Map.GetIndex(1, 1), 0) << Case.Name;
    }
}

TEST(RegionLevels, NpcLevelFollowsTheRegionRangeThePlayerAndTheSpawnOffsets)
{
    // In the order used by the cases: 2 and 4 are the offsets of normal NPCs and bosses inside the
    // range, 3 and 5 those once the player has outgrown it.
    const FNpcSpawnLevelOffsets Settings{2, 4, 3, 5};
    struct FCase
    {
        int32 Kind;
        int32 Player;
        uint8 Min;
        uint8 Max;
        int32 Expected;
    };
    // In the notes below, P is the player's level, g the offset inside the range, limited to Max -
    // Min, and T = Max - g, but at least 1. Up to T the level is max(Min, P + g); above T it is
    // max(Max, P + h), where h is the larger of the outgrown offset and Max - P. For a normal NPC
    // with P = 9 and range 5..10: g = 2, T = 8, h = 3, so the level is 12.
    const FCase Cases[] = {
        {0, 20, 5, 10, 23},  // outgrown: T = 8, h = 3, max(10, 23)
        {0, 6, 5, 10, 8},    // inside: max(5, 6 + 2)
        {0, 1, 5, 10, 5},    // below the range: the minimum
        {0, 9, 5, 10, 12},   // just outgrown while below Max: h = max(3, 10 - 9) = 3
        {0, 9, 5, 20, 11},   // T = 18: inside
        {1, 6, 5, 10, 10},   // boss: g = 4, T = 6, P not above T: max(5, 10)
        {1, 7, 5, 10, 12},   // boss outgrown below Max: h = max(5, 3) = 5, max(10, 12)
        {1, 20, 5, 7, 25},   // boss offset limited to the range's width (2): T = 5, h = 5
        {2, 6, 5, 10, 8},    // creatures count as normal NPCs
        {3, 6, 5, 10, 8},    // so do reward items
        {7, 6, 5, 10, 6},    // other kinds: no offset inside the range
        {7, 20, 5, 10, 23},  // and the normal outscaled offset above it
        {0, 3, 0, 0, 6},     // a region without a range: T = 1, outgrown, h = 3
        {0, 254, 5, 10, 1},  // 257 does not fit the byte it is returned as
    };
    for (const FCase& Case : Cases)
    {
        // Widened to int32 so that a failure prints the level as a number; the range bytes in the
        // message are widened for the same reason, since a stream writes a byte as a character.
        EXPECT_EQ(int32(URegionsSubsystem::ComputeNpcLevel(Case.Kind, Case.Player, Case.Min, Case.Max, Settings)), Case.Expected)
            << "kind " << Case.Kind << ", player " << Case.Player << ", range " << int32(Case.Min) << ".." << int32(Case.Max);
    }
}

TEST(RegionsSaveRecord, RoundTripsUnderEveryVersionWithTheFieldsThatVersionHolds)
{
    // No levels at all is an empty array whose data may be null.
    for (const std::vector<uint8>& Levels : {std::vector<uint8>{3, 0, 9}, std::vector<uint8>{}})
    for (ESaveVersion Version : SaveTestUtil::AllVersions())
    {
        FRegionsSaveRecord Written{Levels, int8(-1)};
        // Differs from the -1 expected of versions without this field, so a version that drops the
        // lock can be told from one that keeps it.
        Written.LockedRegionIndex = 2;
        std::vector<uint8> Output;
        std::vector<uint8> Scratch(SaveFileLayout::ChunkSize);
        FSaveWriterImpl Writer(Output, Scratch, NAME_None, Version);
        Writer.WriteHeader();
        {
            // The inner block ends the Root section before the tables and footer are written.
            SaveSection Root(Writer, FName("Root"));
            Written.Write(Writer);
        }
        Writer.WriteTablesAndFooter();
        ASSERT_FALSE(Writer.IsError());

        auto Bytes = std::make_shared<const std::vector<uint8>>(Output);
        std::vector<uint8> ReadScratch(SaveFileLayout::ScratchSize);
        FSaveReaderImpl Reader(Bytes, ReadScratch);
        ASSERT_TRUE(Reader.Open());
        SaveSection Root(Reader, FName("Root"));
        FRegionsSaveRecord Read;
        // Filled beforehand so that a version without levels has to clear the list. If Read merely
        // skipped the field, 42 would remain and the comparison below would fail.
        Read.RegionLevels = {42};
        ASSERT_TRUE(Read.Read(Reader)) << int32(Version);
        const bool bHasLevels = Version >= ESaveVersion::ChangedRegionLevelStructure;
        EXPECT_EQ(Read.RegionLevels, bHasLevels ? Written.RegionLevels : std::vector<uint8>()) << int32(Version);
        EXPECT_EQ(Read.LockedRegionIndex, Version >= ESaveVersion::SavingLockedRegion ? 2 : -1) << int32(Version);
    }
}

TEST(RegionsSaveRecord, ACountBeyondTheRemainingBytesIsRefused)
{
    std::vector<uint8> Output;
    std::vector<uint8> Scratch(SaveFileLayout::ChunkSize);
    FSaveWriterImpl Writer(Output, Scratch, NAME_None);
    Writer.WriteHeader();
    {
        SaveSection Root(Writer, FName("Root"));
        // Promises 60000 one-byte levels with a single one behind it. The reader has to compare
        // the count with what is left instead of trusting it, and must leave the level list empty
        // when it refuses.
        uint16 Count = 60000;
        uint8 OneLevel = 3;
        Writer << Count << OneLevel;
    }
    Writer.WriteTablesAndFooter();
    auto Bytes = std::make_shared<const std::vector<uint8>>(Output);
    std::vector<uint8> ReadScratch(SaveFileLayout::ScratchSize);
    FSaveReaderImpl Reader(Bytes, ReadScratch);
    ASSERT_TRUE(Reader.Open());
    SaveSection Root(Reader, FName("Root"));
    FRegionsSaveRecord Read;
    EXPECT_FALSE(Read.Read(Reader));
    EXPECT_TRUE(Read.RegionLevels.empty());
}

namespace
{
// Gives each test a world with a map of 8 by 4 pixels, a three-row region table and doubles for
// the save and New Game Plus services. The raw pointers are replaced whenever Configure runs.
class Regions : public FEngineTest
{
protected:
    FString GetMapUrl() const override { return "/Game/Maps/Regions"; }
    // The order matters: the files, the content root and the service doubles must be in place
    // before the base SetUp brings up the world, and Configure comes last because it needs that
    // world.
    void SetUp() override
    {
        ContentRoot = FPaths::Combine(FPaths::ProjectSavedDir(), "RegionsContent");
        std::filesystem::create_directories(ContentRoot + "/Maps");
        std::filesystem::create_directories(ContentRoot + "/Regions");
        // The temporary stream is closed at the end of this statement, so the map file is complete
        // on disk before anything reads it.
        std::ofstream(ContentRoot + "/Maps/Regions.json")
            << R"({"WorldSettings": {"Class": "VantrelSystemWorldSettings"},
                 "Actors": [{"Class": "PlayerStart", "Name": "PlayerStart", "Location": [0, 0, 100], "Rotation": [0, 0, 0]}]})";
        // Columns 0..3 are region 1, 4..7 region 2; row 3 holds a "Region.None" row at x = 7.
        WriteMap(MakeBitmap({{1, 1, 1, 1, 2, 2, 2, 2}, {1, 1, 1, 1, 2, 2, 2, 2}, {1, 1, 1, 1, 2, 2, 2, 2}, {1, 1, 1, 1, 2, 2, 2, 0}}));
        FAssetRegistry::Get().SetContentRoot(ContentRoot);
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestNewGamePlus::StaticClass()},
                                 {USaveSystemInterface::StaticClass(), UNewGamePlusSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Configure();
    }
    // The world goes down first, while its services and content root are still installed.
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        FAssetRegistry::Get().ClearContentRoot();
    }
    // May be called again in the middle of a test, but the service keeps the old map until the
    // next OnWorldBeginPlay. The stream closes on return, so the file can be read straight away.
    void WriteMap(const std::vector<uint8>& Bytes)
    {
        // Binary mode keeps pixel or header bytes that equal a line feed from being translated on
        // Windows, and trunc stops a shorter bitmap from keeping the tail of a longer one.
        std::ofstream File(ContentRoot + "/Regions/Test.bmp", std::ios::binary | std::ios::trunc);
        File.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    }
    // Registers the tag on first use. The tests ask for the same name again and compare the
    // results, so repeated calls have to give equal tags.
    static FGameplayTag Tag(const char* Name) { return UGameplayTagsManager::Get().AddTag(Name, "", EGameplayTagSourceType::DataTable, FName("RegionsTests")); }
    // Pixels of 100 units, pixel (0, 0) centred on the world origin; rows: region "none", north, south.
    void Configure()
    {
        // The objects made here belong to the current world or its settings, so this has to run
        // again after ReloadMap.
        auto* Settings = Cast<AVantrelSystemWorldSettings>(World()->GetWorldSettings());
        MapConfig = NewObject<URegionMapConfigDataAsset>(Settings);
        MapConfig->RegionMapPixelSize = 100.0f;
        MapConfig->RegionMapPath = "Regions/Test.bmp";
        Table = NewObject<UDataTable>(Settings);
        Table->SetRowStruct(FRegionData::StaticStruct());
        FRegionData None;
        FRegionData North;
        North.RegionTag = Tag("Region.North");
        North.MinNpcLevel = 5;
        North.MaxNpcLevel = 10;
        FRegionData South;
        South.RegionTag = Tag("Region.South");
        // The row order gives the region index: Nowhere 0, North 1, South 2. These are the values
        // stored in the bitmap's pixels, so reordering the rows would change which region a pixel
        // means. Nowhere has no tag and so is no real region.
        Table->AddRow(FName("Nowhere"), None);
        Table->AddRow(FName("North"), North);
        Table->AddRow(FName("South"), South);
        Config = NewObject<UTestRegionConfig>(Settings);
        Config->RegionDataTable = Table;
        Settings->RegionMapConfig = MapConfig;
        Settings->RegionConfig = Config;
        // Called by hand once the settings point at the map and the table, because this is the
        // call that loads the bitmap.
        Service()->OnWorldBeginPlay(*World());
        Listener = NewObject<URegionListener>(World());
        Service()->OnRegionStatusUpdated.AddUnique(
            URegionsSubsystem::FOnRegionStatusUpdated::FDelegate::Create(Listener, FName("Record"), &URegionListener::Record));
    }
    URegionsSubsystem* Service() const { return World()->GetSubsystem<URegionsSubsystem>(); }
    UTestNewGamePlus* NewGamePlus() const { return GameInstance()->GetSubsystem<UTestNewGamePlus>(); }
    APawn* Pawn() const { return World()->GetFirstPlayerController()->GetPawn(); }
    // Jumps straight to the position and ticks the service once by hand, so regions between the
    // old and new positions are not noticed and one call can bring at most the events of a single
    // update.
    void WalkTo(double X, double Y)
    {
        Pawn()->SetActorLocation(FVector(X, Y, 100.0));
        Service()->Tick(1.0f / 60.0f);
    }
    std::vector<FString>& Heard() const { return Listener->Heard; }
    URegionListener* Listener = nullptr;

    FString ContentRoot;
    URegionMapConfigDataAsset* MapConfig = nullptr;
    UDataTable* Table = nullptr;
    UTestRegionConfig* Config = nullptr;
};
} // namespace

TEST_F(Regions, PositionsBecomePixelsRoundedHalfUpAndTakeTheirRegionFromTheMap)
{
    struct FCase
    {
        double X;
        double Y;
        FIntPoint Pixel;
        int32 Index;
    };
    // The pixel is floor(position / 100 + 0.5) on each axis: 349.9 gives floor(3.999) = 3 and 350
    // gives 4. The huge coordinates must saturate at the int32 limits instead of overflowing; the
    // map then clamps them to pixel (7, 0), which is region 2.
    const FCase Cases[] = {
        {0.0, 0.0, {0, 0}, 1},
        {349.9, 0.0, {3, 0}, 1},
        {350.0, 0.0, {4, 0}, 2},   // half a pixel from a centre: the next pixel
        {-50.0, 0.0, {0, 0}, 1},   // floor(-0.5 + 0.5) = 0
        {-50.1, 0.0, {-1, 0}, 1},  // beyond the edge: the edge pixel's region
        {700.0, 300.0, {7, 3}, 0},
        {1.0e30, -1.0e30, {std::numeric_limits<int32>::max(), std::numeric_limits<int32>::min()}, 2},
    };
    for (const FCase& Case : Cases)
    {
        const FVector Position(Case.X, Case.Y, 0.0);
        EXPECT_EQ(Service()->GetPixelForPosition(Position), Case.Pixel) << Case.X << ", " << Case.Y;
        EXPECT_EQ(Service()->GetRegionIndexForPosition(Position), Case.Index) << Case.X << ", " << Case.Y;
    }
    // The origin is subtracted first: (0 + 400) / 100 = 4, the first column of South. The change
    // works without another OnWorldBeginPlay.
    MapConfig->RegionMapOriginPoint = FVector2D(-400.0, 0.0);
    EXPECT_EQ(Service()->GetRegionIndexForPosition(FVector(0.0, 0.0, 0.0)), 2);
    EXPECT_EQ(Service()->GetRegionForPosition(FVector(0.0, 0.0, 0.0)).RegionTag, Tag("Region.South"));
    // No usable configuration: everything is pixel (0, 0), never a division by zero.
    MapConfig->RegionMapPixelSize = 0.0f;
    EXPECT_EQ(Service()->GetPixelForPosition(FVector(5000.0, 5000.0, 0.0)), FIntPoint());
}

TEST_F(Regions, TheQuestLockOverridesTheMapAnd255ReadsAsNone)
{
    // The position used below lies in North on the map, so getting South proves that the lock
    // wins.
    Service()->SetLockedRegionIndex(Service()->GetRegionIndexByTag(Tag("Region.South")));
    EXPECT_EQ(Service()->GetLockedRegionIndex(), 2);
    EXPECT_EQ(Service()->GetRegionForPosition(FVector(0.0, 0.0, 0.0)).RegionTag, Tag("Region.South"));
    // 255 is also what GetRegionIndexByTag returns for an unknown tag, so passing such a result on
    // clears the lock rather than locking a region that does not exist.
    Service()->SetLockedRegionIndex(255);
    EXPECT_EQ(Service()->GetLockedRegionIndex(), -1);
    EXPECT_EQ(Service()->GetRegionForPosition(FVector(0.0, 0.0, 0.0)).RegionTag, Tag("Region.North"));
    // A tag without a row, and rows past the table: not real regions.
    EXPECT_EQ(Service()->GetRegionIndexByTag(Tag("Region.Elsewhere")), 255);
    EXPECT_FALSE(Service()->GetRegionData(9).IsRealRegion());
    EXPECT_FALSE(Service()->GetRegionData(-1).IsRealRegion());
}

TEST_F(Regions, MissingOrBrokenMapsGiveNoRegionOrRegionZero)
{
    // Four bytes are too short for a header, so the read fails. The map still counts as loaded and
    // answers 0 everywhere. The position asked for is in South on the intact map, so the 0 cannot
    // come from the earlier bitmap.
    WriteMap({'B', 'M', 0, 0});
    Service()->OnWorldBeginPlay(*World());
    EXPECT_TRUE(Service()->IsRegionMapLoaded());
    EXPECT_EQ(Service()->GetRegionIndexForPosition(FVector(500.0, 0.0, 0.0)), 0);
    // With no map configuration the index is -1, which callers can tell from the 0 of an
    // unreadable map.
    Cast<AVantrelSystemWorldSettings>(World()->GetWorldSettings())->RegionMapConfig = nullptr;
    Service()->OnWorldBeginPlay(*World());
    EXPECT_EQ(Service()->GetRegionIndexForPosition(FVector(500.0, 0.0, 0.0)), -1);
    // Takes effect without another OnWorldBeginPlay. Without a table the level falls back to 1,
    // tags are not found and the count is 0.
    Cast<AVantrelSystemWorldSettings>(World()->GetWorldSettings())->RegionConfig = nullptr;
    EXPECT_EQ(Service()->GetRegionLevel(1), 1);
    EXPECT_EQ(Service()->GetRegionIndexByTag(Tag("Region.North")), 255);
    EXPECT_EQ(Service()->GetRegionCount(), 0);
}

TEST_F(Regions, EnteringARegionLocksItsLevelOnceAndBordersDoNotFlicker)
{
    // Entering North stores the live level 4 for index 1. South stays unvisited and keeps
    // following LiveLevel.
    WalkTo(0.0, 0.0);
    EXPECT_THAT(Heard(), testing::ElementsAre("Region.North new entered"));
    EXPECT_EQ(Service()->GetCurrentRegionIndex(), 1);
    EXPECT_TRUE(Service()->HasVisitedRegion(1));
    EXPECT_FALSE(Service()->HasVisitedRegion(2));
    EXPECT_EQ(Service()->GetRegionLevel(1), 4);
    // Later level-ups leave the locked level alone; the unvisited region answers the live level.
    Config->LiveLevel = 9;
    EXPECT_EQ(Service()->GetRegionLevel(1), 4);
    EXPECT_EQ(Service()->GetRegionLevel(2), 9);
    // Within one pixel of the current region the player is still in it.
    WalkTo(400.0, 0.0);
    EXPECT_EQ(Service()->GetCurrentRegionIndex(), 1);
    // Pixel 4, visited just before, is South but touches North's pixel 3, so North was kept. Pixel
    // 5 has South on both sides, so the region changes here and South locks the live level 9.
    WalkTo(500.0, 0.0);
    EXPECT_EQ(Service()->GetCurrentRegionIndex(), 2);
    // The same rule on the way back: pixel 3 still touches South at pixel 4, and the change to
    // North comes at pixel 2. North was visited before, hence "known" in the list below.
    WalkTo(300.0, 0.0);
    WalkTo(200.0, 0.0);
    // A pixel of "Region.None" is announced nowhere and does not become the current region.
    WalkTo(700.0, 300.0);
    EXPECT_THAT(Heard(), testing::ElementsAre("Region.North new entered", "Region.South new entered", "Region.North known entered"));
    EXPECT_EQ(Service()->GetCurrentRegionIndex(), 1);
    // One entry per table row. Index 0 was never entered and holds 0, North keeps the 4 of its
    // first visit and South the 9 of its own.
    EXPECT_EQ(Service()->GetRegionLevels(), std::vector<uint8>({0, 4, 9}));
    EXPECT_EQ(Service()->GetRegionCount(), 3);
}

TEST_F(Regions, NewGamePlusOverridesEveryRegionLevelAndRaisesBosses)
{
    // Locks North at 4 first, so the 33 below shows that New Game Plus outranks a level already
    // locked.
    WalkTo(0.0, 0.0);
    NewGamePlus()->bNewGamePlus = true;
    NewGamePlus()->RegionsLevel = 33;
    NewGamePlus()->BossesLevelOffset = 3;
    EXPECT_EQ(Service()->GetRegionLevel(1), 33);
    EXPECT_EQ(Service()->GetLevelForPosition(0, FVector()), 33);
    // Kind 1 is a boss: 33 + 3 = 36. The normal NPC above gets the plain 33.
    EXPECT_EQ(Service()->GetLevelForPosition(1, FVector()), 36);
    NewGamePlus()->bNewGamePlus = false;
    // Without a character-state provider on the pawn the player counts as level 1; outside real regions NPCs
    // take the player's level.
    ChangeDefaults<UPopulationSettings>()->SpawnLevelOffsetNormal = 2;
    // Player level 1 with offset 2 in North's range 5..10: max(5, 1 + 2) = 5. The region's locked
    // level 4 plays no part in it.
    EXPECT_EQ(Service()->GetLevelForPosition(0, FVector()), 5);
    EXPECT_EQ(Service()->GetLevelForPosition(0, FVector(700.0, 300.0, 0.0)), 1);
}

TEST_F(Regions, TheSubsystemSavesItsLockedLevelsAndTheQuestLock)
{
    // Goes straight to South, so index 2 holds a level while index 1 stays 0. The quest lock is
    // then set to the other region, so the two saved values cannot be mistaken for each other.
    WalkTo(500.0, 0.0);
    Service()->SetLockedRegionIndex(1);
    const std::vector<uint8> Bytes = SaveTestUtil::WriteRecord(*Service());
    ASSERT_FALSE(Bytes.empty());
    // Brings a new world, and the check after Configure shows that the visit is gone. Whatever the
    // later checks find must therefore come from the saved bytes.
    ReloadMap();
    Configure();
    EXPECT_FALSE(Service()->HasVisitedRegion(2));
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Service(), Bytes));
    EXPECT_EQ(Service()->GetRegionLevels(), std::vector<uint8>({0, 0, 4}));
    EXPECT_EQ(Service()->GetLockedRegionIndex(), 1);
    auto* SaveSystem = Cast<UTestSaveSystem>(GetSaveSystem());
    ASSERT_NE(SaveSystem, nullptr);
    EXPECT_TRUE(SaveSystem->IsRegistered(Service()));
}

// Declared by hand to link against the fuzz target's entry point; extern "C" is needed for the
// names to match.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

TEST(ProgressionRecords, DamagedSavesOfEveryRecordAreReadWithoutFaultThroughTheFuzzEntry)
{
    std::vector<uint8> Output;
    std::vector<uint8> Scratch(SaveFileLayout::ChunkSize);
    FSaveWriterImpl Writer(Output, Scratch, NAME_None);
    Writer.WriteHeader();
    {
        // The records are nested under Root. Most have a block of their own so that one section
        // ends before the next begins.
        SaveSection Root(Writer, FName("Root"));
        {
            SaveSection Section(Writer, FName("RegionsSubsystem"));
            FRegionsSaveRecord{{0, 4, 9}, 1}.Write(Writer);
        }
        {
            SaveSection Section(Writer, FName("VantrelPlaythoughSettingsSubsystem"));
            FPlaythroughSettingsRecord().Write(Writer);
        }
        {
            SaveSection Section(Writer, FFactsSaveRecord::SectionName());
            FFactsSaveRecord Facts;
            Facts.Facts = {{1u, 1}, {2u, 2}};
            Facts.Write(Writer);
        }
        {
            SaveSection Section(Writer, FName("InventorySubsystem"));
            FInventoryPersistentData Inventory;
            const FItemHandle Sword = Inventory.FindOrAddHandle(Inventory.FindOrAddItemId(FName("Sword")), 2);
            // The storage, its loadout and the shop below share the one sword handle, so damage to
            // the item tables also reaches records that refer to them.
            FInventoryStorageState& State = Inventory.FindOrAddStorage(3);
            State.ItemHandles = {Sword};
            State.ItemQuantities = {1};
            State.Loadouts = {{{EEquipmentSlotType::Weapon}, {Sword}}};
            Inventory.ShopKeys = {FName("Merchant")};
            Inventory.ShopStates = {{1, 2, 3, 4, {Sword}, {1}, {}, {}}};
            WriteInventoryRecord(Writer, Inventory);
        }
        {
            // The fuzz entry finds the clock, which its module keeps private, by this class name.
            ASSERT_EQ(UClass::FindClass("TimeSystemImpl"), UTimeSystemImpl::StaticClass());
            SaveSection Section(Writer, UTimeSystemImpl::StaticClass()->GetFName());
            UTimeSystemImpl* Clock = NewObject<UTimeSystemImpl>();
            // Gives the clock something to save beyond its initial state. The object serves only
            // to write this section and is marked as garbage right after.
            Clock->AddPassedPhaseTransition(7);
            Clock->Save(Writer);
            Clock->MarkAsGarbage();
        }
        // Declared after Root in the same block, so it is destroyed first and the sections still
        // close from the inside out.
        SaveSection Section(Writer, NewGamePlusSectionName());
        int32 Counter = 1;
        Writer << Counter;
    }
    Writer.WriteTablesAndFooter();
    // The damage must start from a valid save; otherwise the loop would exercise nothing but early
    // refusals.
    ASSERT_FALSE(Writer.IsError());
    // Every byte flipped, and every length cut: refused or read, never out of bounds (the sanitizers watch).
    for (size_t At = 0; At < Output.size(); ++At)
    {
        std::vector<uint8> Damaged = Output;
        // Inverts all eight bits, so the byte is sure to change. A new copy for each position
        // keeps the damage to that single byte.
        Damaged[At] ^= 0xFF;
        LLVMFuzzerTestOneInput(Damaged.data(), Damaged.size());
        // Passes the undamaged bytes with a shorter length, from 0, an empty input, up to one byte
        // short of the whole save.
        LLVMFuzzerTestOneInput(Output.data(), At);
    }
}
