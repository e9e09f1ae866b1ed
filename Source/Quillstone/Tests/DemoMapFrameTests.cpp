// Frames of the bundled demo map, booted as the game boots it (the project's own configuration and content).
#include "AI/QuillstoneAIControllerBase.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/Paths.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/Class.h"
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
        FPaths::SetProjectDir(FPaths::SourceRoot());
        FPaths::SetProjectSavedDir(SavedDir);
        FConfigCache::Get().Reset();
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
        for (UClass* Class : UClass::GetAllClasses())
        {
            if (Class->HasAnyClassFlags(EClassFlags::Config) && Class->HasDefaultObject())
            {
                Class->GetDefaultObject()->ReloadConfig();
            }
        }
        FPaths::SetProjectDir(SavedProjectDir);
        FPaths::SetProjectSavedDir(SavedSavedDir);
        FConfigCache::Get().Reset();
        std::filesystem::remove_all(SavedDir);
    }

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
