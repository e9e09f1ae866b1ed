/*
 * Runs the foliage subsystem in a test world: chunk files go into a scratch content directory,
 * spawned partition actors make the subsystem read them, and the tests look at the chunk records,
 * NearbyInstances and the log. A file must be written before the actor that covers it is spawned,
 * because spawning starts the read. Reads and queries run on workers and hand their results to the
 * game-thread queue, so a test waits on the tasks and then drains the queue before it checks the
 * outcome. The metadata test at the end uses a fixture of its own and needs no chunk files.
 */
#include "BiomesPartitionActor.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Tasks.h"
#include "EngineTestFixture.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "OstraFoliageChunk.h"
#include "OstraFoliageMetadataDataAsset.h"
#include "OstraFoliageRuntimeWorldSubsystem.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace
{
// The test project's map, with its chunk files in a content directory of the test's own: the map loads from the
// test project, then the project directory points at a fresh one for the chunk files.
class FoliageRuntime : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        TestProject = FPaths::ProjectDir();
        // The process id keeps test processes that run at the same time out of each other's files;
        // the removal below clears what an earlier process with the same id may have left.
        Scratch = std::filesystem::temp_directory_path() / ("QsFoliage_" + std::to_string(::getpid()));
        std::filesystem::remove_all(Scratch);
        std::filesystem::create_directories(Scratch / "Content");
        FPaths::SetProjectDir(Scratch.string());
        Foliage = World()->GetSubsystem<UOstraFoliageRuntimeWorldSubsystem>();
        ASSERT_NE(Foliage, nullptr);
        // Without a controller or pawn, Player stays at the origin.
        if (const APlayerController* Controller = World()->GetFirstPlayerController(); Controller && Controller->GetPawn())
        {
            Player = Controller->GetPawn()->GetActorLocation();
        }
    }
    void TearDown() override
    {
        // Comes first, while the world and the scratch files still exist: a worker may be reading
        // one of them, or may have posted a result for the subsystem.
        Settle();
        FPaths::SetProjectDir(TestProject);
        FEngineTest::TearDown();
        std::filesystem::remove_all(Scratch);
    }

    // Waits on the workers, then runs what they handed the game thread.
    void Settle()
    {
        for (const FTaskHandle& Task : Foliage->GetWorkerTasks())
        {
            Task.Wait();
        }
        // Waiting is not enough: a finished query stays in flight, and a chunk that was read stays
        // unloaded, until their posts run on this thread.
        FGameThreadQueue::Drain();
    }
    // One tick of the subsystem and everything it started, twice: the first query may have copied a chunk still loading.
    void QueryTwice()
    {
        for (int32 Pass = 0; Pass < 2; ++Pass)
        {
            // The second pass starts a query only because Settle has finished the first; with one
            // in flight, Tick would start none.
            Foliage->Tick(1.0f / 60.0f);
            Settle();
        }
    }
    void WriteChunk(const FOstraFoliageChunkKey& Key, const std::vector<FOstraFoliagePosition>& Offsets)
    {
        FOstraFoliageChunkData Data;
        Data.Key = Key;
        // The box is centred on the player whatever the key is, so the key decides only the file's
        // name and the coordinates stored in it. At 2000 units per side a cell is 62.5 units wide.
        Data.Bounds = {{float(Player.X) - 1000, float(Player.Y) - 1000, 0}, {float(Player.X) + 1000, float(Player.Y) + 1000, 100}, true};
        for (const FOstraFoliagePosition& Offset : Offsets)
        {
            // X and Y are relative to the player, so their length is the distance a query reports;
            // Z is taken as given.
            Data.Positions.push_back({float(Player.X) + Offset.X, float(Player.Y) + Offset.Y, Offset.Z});
        }
        OstraFoliageChunk::BuildCells(Data);
        WriteBytes(Key, OstraFoliageChunk::Write(Data));
    }
    void WriteBytes(const FOstraFoliageChunkKey& Key, const std::vector<uint8>& Bytes)
    {
        const std::filesystem::path Path = Foliage->GetChunkFilePath(Key);
        std::filesystem::create_directories(Path.parent_path());
        // The temporary stream is flushed and closed at the end of this statement, so the bytes
        // are in the file before a following Cover starts its read.
        std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    }
    ABiomesPartitionActor* Cover(std::initializer_list<FIntPoint> XYs)
    {
        auto* Actor = World()->SpawnActorDeferred<ABiomesPartitionActor>(nullptr, FTransform());
        // Filled in between the deferred spawn and its finish, so the actor has its components by
        // the time it is announced to the subsystem.
        Actor->ComponentXYs.insert(XYs.begin(), XYs.end());
        Actor->FinishSpawning(FTransform());
        return Actor;
    }
    std::vector<float> FoundDistances() const
    {
        std::vector<float> Distances;
        for (const FOstraFoliageNearbyInstance& Instance : Foliage->NearbyInstances)
        {
            Distances.push_back(std::sqrt(Instance.DistanceSquared));
        }
        return Distances;
    }

    FString TestProject;
    std::filesystem::path Scratch;
    UOstraFoliageRuntimeWorldSubsystem* Foliage = nullptr;
    FVector Player = FVector::ZeroVector();
};
} // namespace

TEST_F(FoliageRuntime, AChunkFileIsFoundUnderItsWorldByItsCoordinates)
{
    EXPECT_EQ(Foliage->GetChunkFilePath({-3, 5}), FPaths::Combine(FPaths::ProjectContentDir(), "OstraFoliage/Empty/DataChunks/OstraFoliageData_X_-3_Y_5.bin"));
}

TEST_F(FoliageRuntime, ThePlayersNearbyInstancesAreFoundInTheCoveredChunksNearestFirst)
{
    // With the default detection radius of 500, the instance 600 units away is left out and the
    // one at 499 in the second chunk is kept.
    WriteChunk({-3, 5}, {{30, 0, 0}, {0, -600, 0}, {0, 10, 0}});
    WriteChunk({-2, 5}, {{0, 0, 0}, {-499, 0, 0}});
    Cover({{-3, 5}, {-2, 5}});
    QueryTwice();
    // The last distance is compared loosely because adding the offset to the player's position and
    // subtracting it again can round in floats.
    EXPECT_THAT(FoundDistances(), testing::ElementsAre(0.0f, 10.0f, 30.0f, testing::FloatNear(499.0f, 0.01f)));
    EXPECT_FALSE(Foliage->IsQueryInFlight());
}

TEST_F(FoliageRuntime, AChunkLivesWhileAnyActorCoversIt)
{
    WriteChunk({0, 0}, {{5, 0, 0}});
    ABiomesPartitionActor* First = Cover({{0, 0}});
    ABiomesPartitionActor* Second = Cover({{0, 0}, {1, 0}});
    Settle();
    ASSERT_NE(Foliage->FindChunk({0, 0}), nullptr);
    EXPECT_EQ(Foliage->FindChunk({0, 0})->RefCount.load(), 2);
    EXPECT_TRUE(Foliage->FindChunk({0, 0})->Data.bLoaded);
    // A component without a file stays covered and unloaded; queries pass it by.
    EXPECT_FALSE(Foliage->FindChunk({1, 0})->Data.bLoaded);
    EXPECT_FALSE(Foliage->FindChunk({1, 0})->bLoadRequested.load());

    First->Destroy();
    QueryTwice();
    EXPECT_EQ(Foliage->FindChunk({0, 0})->RefCount.load(), 1);
    EXPECT_THAT(FoundDistances(), testing::ElementsAre(5.0f));

    Second->Destroy();
    EXPECT_NE(Foliage->FindChunk({0, 0}), nullptr) << "removed by the next tick, not at once";
    // The first tick removes the uncovered chunk before it starts its query, so that query has
    // nothing to search and replaces the earlier result with an empty list.
    QueryTwice();
    EXPECT_TRUE(Foliage->GetChunks().empty());
    EXPECT_TRUE(FoundDistances().empty());
}

TEST_F(FoliageRuntime, AChunkLeftDuringItsReadIsRemovedAndItsDataDropped)
{
    WriteChunk({4, 4}, {{5, 0, 0}});
    // Holding the record here keeps it alive after the subsystem drops it, so its final state can
    // be checked.
    const std::shared_ptr<FOstraFoliageChunk> Old = [&] {
        ABiomesPartitionActor* Actor = Cover({{4, 4}});
        std::shared_ptr<FOstraFoliageChunk> Chunk = Foliage->FindChunk({4, 4});
        // The queue is not drained between covering and leaving, so the read's result cannot have
        // been applied yet, however fast the worker was.
        Actor->Destroy();
        return Chunk;
    }();
    Foliage->Tick(0.0f);
    EXPECT_EQ(Foliage->FindChunk({4, 4}), nullptr);
    Settle();
    // The result arrives when no actor covers the chunk, so its data is dropped, yet the request
    // flag is still cleared.
    EXPECT_FALSE(Old->Data.bLoaded);
    EXPECT_FALSE(Old->bLoadRequested.load());

    // Covered again, it is a new record that reads its file again.
    Cover({{4, 4}});
    QueryTwice();
    // Old still holds the first record, so a new one cannot reuse its address and the comparison
    // of pointers is reliable.
    ASSERT_NE(Foliage->FindChunk({4, 4}), Old);
    EXPECT_THAT(FoundDistances(), testing::ElementsAre(5.0f));
}

TEST_F(FoliageRuntime, OneQueryRunsAtATime)
{
    WriteChunk({0, 0}, {{5, 0, 0}});
    Cover({{0, 0}});
    // Takes the chunk's load result off the queue, so the count below sees only what the queries
    // post.
    Settle();
    Foliage->Tick(0.0f);
    EXPECT_TRUE(Foliage->IsQueryInFlight());
    // Even if the worker has already finished, the query counts as in flight until its result is
    // drained, so these two ticks start nothing.
    Foliage->Tick(0.0f);
    Foliage->Tick(0.0f);
    // Waits without Settle because the number that Drain returns is what the test checks.
    for (const FTaskHandle& Task : Foliage->GetWorkerTasks())
    {
        Task.Wait();
    }
    EXPECT_EQ(FGameThreadQueue::Drain(), 1) << "one result for three ticks";
    EXPECT_FALSE(Foliage->IsQueryInFlight());
    EXPECT_THAT(FoundDistances(), testing::ElementsAre(5.0f));
}

TEST_F(FoliageRuntime, ADamagedChunkFileIsRefusedWithAnErrorAndNeverQueried)
{
    std::vector<uint8> Bytes = [] {
        FOstraFoliageChunkData Data;
        Data.Bounds = {{-1e6f, -1e6f, 0}, {1e6f, 1e6f, 1}, true};
        Data.Positions = {{0, 0, 0}, {1, 1, 0}};
        OstraFoliageChunk::BuildCells(Data);
        return OstraFoliageChunk::Write(Data);
    }();
    // Leaves the header and its count intact but the arrays three bytes short.
    Bytes.resize(Bytes.size() - 3);
    WriteBytes({0, 0}, Bytes);
    // Created before the actor is spawned, so the refusal is captured whenever during the read it
    // is logged.
    FLogCapture Log;
    Cover({{0, 0}});
    QueryTwice();
    EXPECT_TRUE(Log.Contains("OstraFoliageData_X_0_Y_0.bin refused: shorter than its instance count needs")) << "the log names the file and why";
    EXPECT_FALSE(Foliage->FindChunk({0, 0})->Data.bLoaded);
    EXPECT_TRUE(Foliage->NearbyInstances.empty());
}

TEST_F(FoliageRuntime, TheDensityScaleThinsTheFoundInstances)
{
    FOstraFoliageChunkData Data;
    Data.Bounds = {{float(Player.X) - 100, float(Player.Y) - 100, 0}, {float(Player.X) + 100, float(Player.Y) + 100, 1}, true};
    Data.Positions = {{float(Player.X) + 1, float(Player.Y), 0}, {float(Player.X) + 2, float(Player.Y), 0}};
    Data.DensityThresholds = {0.5f, 0.49f};
    OstraFoliageChunk::BuildCells(Data);
    WriteBytes({0, 0}, OstraFoliageChunk::Write(Data));
    Cover({{0, 0}});
    // Registered by the test as the renderer would register it, looked up by the subsystem's handle.
    IConsoleVariable* Scale = FConsoleManager::Get().RegisterFloat("foliage.DensityScale", 1.0f, "Foliage density.", 0);
    QueryTwice();
    EXPECT_THAT(FoundDistances(), testing::ElementsAre(1.0f, 2.0f));
    // At 0.5 the instance with threshold 0.5 is no longer below the scale and drops out, while the
    // one with 0.49 stays.
    Scale->Set("0.5");
    QueryTwice();
    EXPECT_THAT(FoundDistances(), testing::ElementsAre(2.0f));
    // The console manager outlives the test, so a variable left behind would keep its 0.5 for the
    // tests that follow.
    FConsoleManager::Get().Unregister(Scale);
}

namespace
{
QS_DEFINE_NATIVE_TAG(TAG_TestFoliageAudioGrass, "Test.Foliage.Audio.Grass");
QS_DEFINE_NATIVE_TAG(TAG_TestFoliageEffectGrass, "Test.Foliage.Effect.Grass");

// Stays in the test project's own directory, where the metadata asset named by the configuration
// is found.
class FoliageMetadata : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Game", "[/Script/OstraFoliage.OstraFoliageSettings]\nFoliageMetadataDataAsset=/Game/Foliage/DA_TestFoliageMetadata\n"}};
    }
};
} // namespace

// The settings name a metadata asset; the subsystem keeps it once loaded and answers each kind's tags from it.
TEST_F(FoliageMetadata, TheLoadedMetadataAssetIsKeptAndAnswersEachKindsTags)
{
    auto* Foliage = World()->GetSubsystem<UOstraFoliageRuntimeWorldSubsystem>();
    ASSERT_NE(Foliage, nullptr);
    EXPECT_EQ(Foliage->SettingsPtr, nullptr) << "delivered on a later frame";
    // Initialize only started the load; this turn of the loop delivers the asset to the subsystem.
    Loop.Tick();
    ASSERT_NE(Foliage->SettingsPtr, nullptr);
    EXPECT_EQ(Foliage->GetAudioTag(EOstraFoliageMetadataType::Grassy), TAG_TestFoliageAudioGrass.GetTag());
    EXPECT_EQ(Foliage->GetVFXTag(EOstraFoliageMetadataType::Grassy), TAG_TestFoliageEffectGrass.GetTag());
    // The lookup goes by the exact kind: Grassy_Traversable is 131 and does not fall back to
    // Grassy, 3, by dropping the 128 flag.
    EXPECT_FALSE(Foliage->GetAudioTag(EOstraFoliageMetadataType::Grassy_Traversable).IsValid()) << "no entry";
}
