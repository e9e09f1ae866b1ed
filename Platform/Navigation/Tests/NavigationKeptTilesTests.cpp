// Tiles kept under the saved directory: a map's next build takes them instead of building them, only tiles whose
// inputs changed are built again, and a file that is damaged, cut short or of other settings is refused and built
// over, never trusted; tile data that does not hold together is refused even behind a good checksum.
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Navigation/RecastKeptTiles.h"
#include "NavigationTestScene.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>

// Declared by hand here, and with C linkage the parameter type is not part of the symbol name, so
// the linker would not catch a signature that drifted from the definition. It returns nothing; the
// tests call it to see that it gets through whole files, damaged files and bare tile data.
extern "C" void QSFuzzNavigationKeptTiles(const std::vector<uint8>& Bytes);

namespace
{
class NavKeptTilesTest : public FNavigationTest
{
protected:
    // Without this setting the tests would have no kept file to look at, as they all compare what
    // a build takes from it or writes to it.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/NavigationSystem.RecastNavMesh]\nbKeepBuiltTiles=True\n"}};
    }
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char Template[] = "/tmp/qs-navkept-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        Dir = Template;
        // The old directory is read before it is replaced, and the new one is in place before the
        // base class sets up, so each test starts with an empty saved directory and no kept file.
        PreviousSaved = FPaths::ProjectSavedDir();
        FPaths::SetProjectSavedDir(Dir);
        FNavigationTest::SetUp();
        // Floors over four tiles, and a block on one of them.
        AddFloor(FVector(), 1500, 1500);
        // The block's centre lies on the straight line between the two ends used by PathPoints, so
        // the path found depends on this box.
        Block = AddBox(FVector(900, 900, 100), FVector(100, 100, 100));
    }
    void TearDown() override
    {
        // The base class is torn down first, while the saved directory still exists and is still
        // the current one; only then is the setting put back and the directory removed.
        FNavigationTest::TearDown();
        FPaths::SetProjectSavedDir(PreviousSaved);
        std::filesystem::remove_all(Dir);
    }
    FString KeptPath() const { return NavMesh()->GetKeptTilesPath(); }
    std::vector<uint8> KeptBytes() const
    {
        std::vector<uint8> Bytes;
        FFileHelper::LoadFileToBytes(Bytes, KeptPath());
        return Bytes;
    }
    void WriteKept(const std::vector<uint8>& Bytes) const
    {
        // Truncating matters for the shorter cases, which would otherwise keep the tail of the
        // good file. The temporary stream closes at the end of the statement, so the bytes are
        // written out before the next Build.
        std::ofstream(KeptPath(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    }
    // What a build made: each tile with its polygons and links.
    std::vector<std::tuple<int32, int32, int32, int32>> Tiles() const
    {
        std::vector<FNavMeshTileInfo> Infos;
        NavMesh()->GetTileInfos(Infos);
        std::vector<std::tuple<int32, int32, int32, int32>> Made;
        for (const FNavMeshTileInfo& Info : Infos)
        {
            Made.emplace_back(Info.Coord.X, Info.Coord.Y, Info.NumPolys, Info.NumLinks);
        }
        return Made;
    }
    std::vector<FVector> PathPoints() const
    {
        FPathFindingQuery Query;
        Query.StartLocation = FVector(-1200, -1200, 0);
        Query.EndLocation = FVector(1200, 1200, 0);
        const FPathFindingResult Found = System->FindPathSync(FNavAgentProperties(), Query);
        std::vector<FVector> Points;
        // Without a path the loop runs over an empty list and no points come back. The conditional
        // yields a vector of its own, which lives as long as the loop.
        for (const FNavPathPoint& Point : Found.Path ? Found.Path->PathPoints : std::vector<FNavPathPoint>())
        {
            Points.push_back(Point.Location);
        }
        return Points;
    }

    FString Dir;
    FString PreviousSaved;
    UBoxComponent* Block = nullptr;
};

TEST_F(NavKeptTilesTest, TheNextBuildTakesTheKeptTilesAndBuildsOnlyThoseWhoseInputsChanged)
{
    ASSERT_NE(Build(), nullptr);
    const auto Built = Tiles();
    const std::vector<FVector> Path = PathPoints();
    // With a single tile, "some but not all rebuilt" further down could not hold.
    ASSERT_GT(Built.size(), 1u);
    EXPECT_EQ(NavMesh()->GetLastKeptTilesTaken(), 0);
    EXPECT_EQ(NavMesh()->GetLastRebuiltTiles().size(), Built.size());
    ASSERT_TRUE(FPaths::FileExists(KeptPath()));
    EXPECT_EQ(FPaths::GetBaseFilename(KeptPath()), World()->GetMapName());

    Build();
    EXPECT_EQ(NavMesh()->GetLastKeptTilesTaken(), int32(Built.size()));
    EXPECT_TRUE(NavMesh()->GetLastRebuiltTiles().empty());
    EXPECT_EQ(Tiles(), Built);
    EXPECT_EQ(PathPoints(), Path);

    // The block moves within its tile: that tile (and those its border reaches) is built, the rest taken.
    Block->SetWorldTransform(FTransform(FQuat(), FVector(1000, 1000, 100)));
    Build();
    EXPECT_GT(NavMesh()->GetLastRebuiltTiles().size(), 0u);
    EXPECT_LT(NavMesh()->GetLastRebuiltTiles().size(), Built.size());
    // Each tile is either taken or rebuilt, so the two counts add up to the whole: with four tiles
    // and one rebuilt, three are taken.
    EXPECT_EQ(NavMesh()->GetLastKeptTilesTaken() + int32(NavMesh()->GetLastRebuiltTiles().size()), int32(Built.size()));
    Build();
    EXPECT_EQ(NavMesh()->GetLastKeptTilesTaken(), int32(Built.size())) << "the file keeps the new tile";

    // Changes at run time rebuild their tiles as ever.
    Block->SetWorldTransform(FTransform(FQuat(), FVector(900, 900, 100)));
    // A frame, not a Build, handles this move. The block is back where it began, so the path must
    // equal the first one.
    Frame();
    EXPECT_FALSE(NavMesh()->GetLastRebuiltTiles().empty());
    EXPECT_EQ(PathPoints(), Path);
}

TEST_F(NavKeptTilesTest, ATileWithNothingWalkableIsKeptAndTakenLikeTheOthers)
{
    // A post too thin to stand on, in a tile of its own.
    AddBox(FVector(6000, 6000, 150), FVector(5, 5, 150));
    ASSERT_NE(Build(), nullptr);
    const size_t Touched = NavMesh()->GetLastRebuiltTiles().size();
    const auto Made = Tiles();
    // The rebuilt list counts the post's tile though GetTileInfos does not list it, hence the
    // strict inequality.
    ASSERT_GT(Touched, Made.size()) << "the post's tile makes no tile";
    const std::vector<uint8> Kept = KeptBytes();

    Build();
    EXPECT_TRUE(NavMesh()->GetLastRebuiltTiles().empty());
    // Compared with Touched, not Made.size(): the tile without data must count as taken too, or it
    // would be built anew each time.
    EXPECT_EQ(NavMesh()->GetLastKeptTilesTaken(), int32(Touched));
    EXPECT_EQ(Tiles(), Made);
    EXPECT_EQ(KeptBytes(), Kept) << "nothing was built, so nothing is written";
    // The fuzz entry reads the file with its tile without data.
    QSFuzzNavigationKeptTiles(Kept);
}

TEST_F(NavKeptTilesTest, ADamagedShortOrForeignFileIsRefusedWithItsReasonAndBuiltOver)
{
    ASSERT_NE(Build(), nullptr);
    const auto Built = Tiles();
    const std::vector<uint8> Good = KeptBytes();
    ASSERT_GT(Good.size(), 100u);
    std::vector<uint8> Flipped = Good;
    Flipped[Flipped.size() / 2] ^= 0x40;
    std::vector<uint8> Foreign = Good;
    // Byte 8 is the first byte of the settings key, which fills bytes 8 to 15.
    Foreign[8] ^= 1;
    // The last 8 bytes hold the sum of everything before them. It is made anew here so that the
    // file gets past the checksum and is refused for its settings.
    const uint64 ForeignSum = HashRecastKeptBytes(Foreign.data(), Foreign.size() - 8);
    std::memcpy(Foreign.data() + Foreign.size() - 8, &ForeignSum, 8);
    struct FCase
    {
        const char* Name;
        std::vector<uint8> Bytes;
        const char* Reason;
    };
    // The half file still begins like a good one, so it fails on its checksum; the empty one and
    // the 64 x's are not recognised as such a file at all.
    const FCase Cases[] = {
        {"a flipped bit", Flipped, "checksum"},
        {"cut short", std::vector<uint8>(Good.begin(), Good.begin() + std::ptrdiff_t(Good.size() / 2)), "checksum"},
        {"empty", {}, "not a file of kept navigation tiles"},
        {"of other settings", Foreign, "other navigation settings"},
        {"another file", std::vector<uint8>(64, 'x'), "not a file of kept navigation tiles"},
    };
    for (const FCase& Case : Cases)
    {
        WriteKept(Case.Bytes);
        // A new capture for each case, so a reason logged for an earlier one cannot satisfy this
        // check.
        FLogCapture Log;
        Build();
        EXPECT_TRUE(Log.Contains("are refused") && Log.Contains(Case.Reason)) << Case.Name;
        EXPECT_EQ(NavMesh()->GetLastKeptTilesTaken(), 0) << Case.Name;
        EXPECT_EQ(Tiles(), Built) << Case.Name;
        // Byte equality also requires that building the same inputs twice writes the same file.
        EXPECT_EQ(KeptBytes(), Good) << Case.Name << ": written again whole";
        QSFuzzNavigationKeptTiles(Case.Bytes);
    }
}

TEST_F(NavKeptTilesTest, TileDataThatDoesNotHoldTogetherIsRefusedBehindAGoodChecksum)
{
    ASSERT_NE(Build(), nullptr);
    FRecastKeptTiles Kept;
    FString Error;
    const std::vector<uint8> Good = KeptBytes();
    // The settings key is the file's own: only the tile data is at stake here.
    uint64 SettingsKey = 0;
    std::memcpy(&SettingsKey, Good.data() + 8, 8);
    // The undamaged file must read well first, so that each refusal below comes from the damage
    // alone.
    ASSERT_TRUE(ReadRecastKeptTiles(Good, SettingsKey, Kept, Error)) << Error;
    ASSERT_FALSE(Kept.Tiles.empty());
    const FRecastKeptTile& First = Kept.Tiles.front();
    dtMeshHeader Header;
    std::memcpy(&Header, First.Data.data(), sizeof(Header));
    // Detour lays out a tile as header, vertices of three floats, then polygons, each part padded
    // to 4 bytes. Ten vertices, for example, put the polygons 120 bytes after the padded header.
    const size_t PolysAt = dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(sizeof(float) * 3 * size_t(Header.vertCount));
    struct FCase
    {
        const char* Name;
        std::function<void(std::vector<uint8>&)> Damage;
        const char* Reason;
    };
    // Each damage is the smallest step out of range. Vertex indices count from 0, so vertCount is
    // the first bad one. Neighbours are stored plus one, with 0 for none, so with 5 polygons 5
    // names the last and 6 is outside.
    const FCase Cases[] = {
        {"a vertex index beyond the tile", [&](std::vector<uint8>& Data) { reinterpret_cast<dtPoly*>(Data.data() + PolysAt)->verts[0] = uint16(Header.vertCount); },
         "outside the tile"},
        {"a neighbour beyond the tile", [&](std::vector<uint8>& Data) { reinterpret_cast<dtPoly*>(Data.data() + PolysAt)->neis[0] = uint16(Header.polyCount + 1); },
         "outside the tile"},
        {"more polygons than its bytes hold", [&](std::vector<uint8>& Data) { reinterpret_cast<dtMeshHeader*>(Data.data())->polyCount += 1; }, "do not fit"},
        {"another tile's data", [&](std::vector<uint8>& Data) { reinterpret_cast<dtMeshHeader*>(Data.data())->x += 1; }, "the data is of tile"},
        {"another version", [&](std::vector<uint8>& Data) { reinterpret_cast<dtMeshHeader*>(Data.data())->version += 1; }, "version"},
        {"a byte more", [&](std::vector<uint8>& Data) { Data.push_back(0); }, "where its counts make"},
    };
    for (const FCase& Case : Cases)
    {
        // Each case damages its own copy, so faults do not add up and Kept stays good.
        FRecastKeptTiles Damaged = Kept;
        Case.Damage(Damaged.Tiles.front().Data);
        std::vector<uint8> Bytes;
        // Writing through the real writer gives the damaged data a matching checksum, leaving only
        // the checks on the tile data to refuse it.
        WriteRecastKeptTiles(Damaged, Bytes);
        FRecastKeptTiles Read;
        EXPECT_FALSE(ReadRecastKeptTiles(Bytes, SettingsKey, Read, Error)) << Case.Name;
        EXPECT_NE(Error.find(Case.Reason), FString::npos) << Case.Name << ": " << Error;
        // Only the first tile is damaged, yet none may come back: the file is refused as a whole.
        EXPECT_TRUE(Read.Tiles.empty()) << Case.Name;
        QSFuzzNavigationKeptTiles(Bytes);
        // The tile's bare bytes go in as well, as input that lacks the file's own framing.
        QSFuzzNavigationKeptTiles(Damaged.Tiles.front().Data);
    }
    QSFuzzNavigationKeptTiles(Good);
    QSFuzzNavigationKeptTiles(First.Data);
}
} // namespace
