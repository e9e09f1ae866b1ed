// Frames of the bundled demo map, booted as the game boots it (the project's own configuration and content).
#include "AI/QuillstoneAIControllerBase.h"
#include "AI/Transport/QuillstoneFormationGroup.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "ActorStub.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/Paths.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/Class.h"
#include "OstraFormationGroup_PawnData.h"
#include "OstraFormationPopulationSimpleSpawner.h"
#include "Tags/GameplayTagsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
// The game's project with a saved directory of the test's own, put back as it was afterwards.
class DemoMapFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SavedProjectDir = FPaths::ProjectDir();
        SavedSavedDir = FPaths::ProjectSavedDir();
        SavedDir = (std::filesystem::temp_directory_path() / ("QuillstoneDemoFrame-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(SavedDir);
        if (const char* Run = DemoRunConfig())
        {
            // A demo run's own user configuration, where the program's runs keep it.
            std::filesystem::create_directories(std::filesystem::path(SavedDir) / "Config");
            std::filesystem::copy_file(std::filesystem::path(FPaths::SourceRoot()) / "Programs/Quillstone" / (std::string(Run) + ".Game.ini"),
                                       std::filesystem::path(SavedDir) / "Config/Game.ini");
        }
        FPaths::SetProjectDir(FPaths::SourceRoot());
        FPaths::SetProjectSavedDir(SavedDir);
        FConfigCache::Get().Reset();
        // Defaults an earlier boot of this process made read the game's files again, with this run's own.
        ReloadConfiguredDefaults();
        UGameplayTagsManager::Get().AddTagsFromConfig();
        FString Error;
        ASSERT_TRUE(Loop.Init(FString(), Error)) << Error;
        ASSERT_TRUE(Loop.LoadMap(FString(), Error)) << Error;
        ASSERT_NE(Loop.GetEngine()->GetGameWorld(), nullptr);
    }
    void TearDown() override
    {
        Loop.Exit();
        // Every configured default read the game's files, and some hold the demo's assets, gone with the engine: they
        // read the test project's (which names none) before the later tests of this process.
        FPaths::SetProjectDir(FPaths::Combine(FPaths::SourceRoot(), "Platform/TestSupport/Project"));
        FConfigCache::Get().Reset();
        ReloadConfiguredDefaults();
        FPaths::SetProjectDir(SavedProjectDir);
        FPaths::SetProjectSavedDir(SavedSavedDir);
        FConfigCache::Get().Reset();
        std::filesystem::remove_all(SavedDir);
    }

    static void ReloadConfiguredDefaults()
    {
        for (UClass* Class : UClass::GetAllClasses())
        {
            if (Class->HasAnyClassFlags(EClassFlags::Config) && Class->HasDefaultObject())
            {
                Class->GetDefaultObject()->ReloadConfig();
            }
        }
    }
    // The demo run whose Game.ini the user configuration takes (none: the project's alone).
    virtual const char* DemoRunConfig() const { return nullptr; }

    FEngineLoop Loop;

private:
    FString SavedProjectDir;
    FString SavedSavedDir;
    FString SavedDir;
};
} // namespace

TEST_F(DemoMapFrameTest, FramesLookUpNoConsoleVariableByName)
{
    // From the first frame on: ticks hold their variables, found when the variables were declared.
    constexpr int32 Frames = 120;
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        const uint64 Before = FConsoleManager::Get().GetNumLookupsByName();
        Loop.Tick();
        ASSERT_EQ(FConsoleManager::Get().GetNumLookupsByName(), Before) << "frame " << Frame + 1 << " of the demo map looked a console variable up by name";
    }
}

TEST_F(DemoMapFrameTest, ThePlacedNPCsArePossessedByTheGameAIController)
{
    Loop.Tick();
    const UWorld* World = Loop.GetEngine()->GetGameWorld();
    for (const char* Name : {"DemoHumanoidNPC", "DemoNecrospeakNPC", "DemoHare", "DemoHound"})
    {
        const APawn* Npc = nullptr;
        for (AActor* Actor : World->GetActors())
        {
            Npc = Actor && Actor->GetName() == Name ? Cast<APawn>(Actor) : Npc;
        }
        ASSERT_NE(Npc, nullptr) << Name;
        EXPECT_NE(Cast<AQuillstoneAIControllerBase>(Npc->GetController()), nullptr) << Name << " is not driven by the game AI controller";
    }
}

namespace
{
// With the transport run's roads, on which the demo transport travels.
class DemoTransportFrameTest : public DemoMapFrameTest
{
protected:
    const char* DemoRunConfig() const override { return "DemoTransport"; }
};
} // namespace

// The transport's members get their pawns the whole way: the group asks its spawners, the population spawns their
// stubs in its own pass, and each pawn comes back to the group's spawned step.
TEST_F(DemoTransportFrameTest, TheTransportsMembersGetThePopulationsPawnsThroughTheGroupsSpawnedStep)
{
    UWorld* World = Loop.GetEngine()->GetGameWorld();
    AQuillstoneTransportActor* Transport = nullptr;
    World->ForEachActor<AQuillstoneTransportActor>([&](AQuillstoneTransportActor* Each) { Transport = Each->GetName() == "DemoTransport" ? Each : Transport; });
    ASSERT_NE(Transport, nullptr);
    UQuillstoneFormationGroup* Group = Transport->GetFormationGroup();
    ASSERT_EQ(Group->FormationPawnsData.size(), 3u);
    // What the demo's trigger does when the player first steps in.
    Transport->SetEnabled(true);
    Transport->SetActive(true);
    for (int32 Frame = 0; Frame < 600 && !Group->IsFormationSpawned(); ++Frame)
    {
        Loop.Tick();
    }
    ASSERT_TRUE(Group->IsFormationSpawned());
    for (const UOstraFormationGroup_PawnData* Data : Group->FormationPawnsData)
    {
        ASSERT_NE(Data->Spawner, nullptr);
        ASSERT_EQ(Data->Spawner->SpawnedStubs.size(), 1u);
        const UActorStub* Stub = Data->Spawner->SpawnedStubs[0];
        ASSERT_NE(Stub, nullptr);
        ASSERT_NE(Stub->GetPawn(), nullptr) << Data->RowName.ToString();
        EXPECT_EQ(Data->PawnPtr, Stub->GetPawn()) << Data->RowName.ToString();
        EXPECT_EQ(Group->FindPawnData(Stub->GetPawn()), Data);
        EXPECT_TRUE(Data->bWantsPawn);
        EXPECT_FALSE(Data->bSpawnRequested);
        EXPECT_EQ(Data->PawnState, EOstraFormationPawnState::Active);
    }
}
