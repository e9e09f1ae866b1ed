// Frames of the bundled demo map, booted as the game boots it (the project's own configuration and content).
#include "AI/QuillstoneAIControllerBase.h"
#include "AI/Transport/QuillstoneFormationGroup.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "ActorStub.h"
#include "Content/ContentLoader.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/Paths.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/RecastNavMesh.h"
#include "Object/Class.h"
#include "OstraFormationGroup_PawnData.h"
#include "OstraFormationPopulationSimpleSpawner.h"
#include "Tags/GameplayTagsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <unistd.h>
#include <vector>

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
        // The user's configuration files, where the game reads them.
        for (const auto& [Base, Text] : UserConfig())
        {
            std::filesystem::create_directories(std::filesystem::path(SavedDir) / "Config");
            std::ofstream(std::filesystem::path(SavedDir) / "Config" / (Base + ".ini")) << Text;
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
    // The user's configuration files by base name ("Game"), over the project's; none by default.
    virtual std::map<FString, FString> UserConfig() const { return {}; }

    FEngineLoop Loop;
    FString SavedDir;

private:
    FString SavedProjectDir;
    FString SavedSavedDir;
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

// The transport's members get their pawns the whole way: the group asks its spawners, the population spawns their
// stubs in its own pass, and each pawn comes back to the group's spawned step.
TEST_F(DemoMapFrameTest, TheTransportsMembersGetThePopulationsPawnsThroughTheGroupsSpawnedStep)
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

namespace
{
// The navigation settings in the user's file: the base class's section, and the game mesh's own over it.
class ConfiguredClassesTest : public DemoMapFrameTest
{
protected:
    std::map<FString, FString> UserConfig() const override
    {
        return {{"Engine", "[/Script/NavigationSystem.RecastNavMesh]\nAgentRadius=40.0\nCellSize=20.0\nTileSizeUU=800.0\nbKeepBuiltTiles=False\n"
                           "[/Script/VantrelAI.VantrelNavMesh]\nCellSize=25.0\n"}};
    }
};

ARecastNavMesh* GameNavMesh(const FEngineLoop& Loop)
{
    const auto* System = Cast<UNavigationSystemV1>(Loop.GetEngine()->GetGameWorld()->GetNavigationSystem());
    return System ? Cast<ARecastNavMesh>(System->GetDefaultNavDataInstance()) : nullptr;
}
} // namespace

TEST_F(DemoMapFrameTest, TheGamesNavigationMeshTakesTheProjectsNavigationSettings)
{
    const ARecastNavMesh* Nav = GameNavMesh(Loop);
    ASSERT_NE(Nav, nullptr);
    EXPECT_EQ(Nav->GetClass()->GetName(), "VantrelNavMesh");
    EXPECT_EQ(Nav->AgentRadius, 34.0f);
    EXPECT_EQ(Nav->TileSizeUU, 1600.0f);
    EXPECT_TRUE(Nav->bKeepBuiltTiles);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(SavedDir) / "Navigation/Demo.navtiles")) << "the built tiles are kept";
}

TEST_F(ConfiguredClassesTest, TheGamesNavigationMeshTakesItsBasesSectionThenItsOwnWithTheUsersFileOverTheProjects)
{
    const ARecastNavMesh* Nav = GameNavMesh(Loop);
    ASSERT_NE(Nav, nullptr);
    EXPECT_EQ(Nav->AgentRadius, 40.0f);
    EXPECT_EQ(Nav->CellSize, 25.0f) << "its own section over its base's";
    EXPECT_EQ(Nav->TileSizeUU, 800.0f);
    EXPECT_EQ(Nav->AgentHeight, 176.0f) << "the project's value where the user's file sets none";
    EXPECT_FALSE(Nav->bKeepBuiltTiles);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(SavedDir) / "Navigation/Demo.navtiles"));
}

// Every class the game's configuration names for the engine to make, with a configured property, is checked here by
// one of its properties: a class added to the configuration with properties of its own needs a line in the table.
TEST_F(ConfiguredClassesTest, EveryConfiguredClassTheConfigurationNamesReadsItsSections)
{
    struct FNamedClass
    {
        const char* File;
        const char* Section;
        const char* Key;
    };
    const FNamedClass Named[] = {
        {"Engine", "/Script/EngineSettings.GameMapsSettings", "GameInstanceClass"},
        {"Engine", "/Script/EngineSettings.GameMapsSettings", "GlobalDefaultGameMode"},
        {"Engine", "/Script/Engine.Engine", "GameViewportClientClassName"},
        {"Engine", "/Script/Engine.Engine", "LocalPlayerClassName"},
        {"Engine", "/Script/Engine.Engine", "GameUserSettingsClassName"},
        {"Engine", "/Script/NavigationSystem.NavigationSystemV1", "NavigationDataClass"},
        {"Engine", "/Script/AIModule.AISystem", "PerceptionSystemClassName"},
        {"Input", "/Script/Engine.InputSettings", "DefaultPlayerInputClass"},
        {"Input", "/Script/Engine.InputSettings", "DefaultInputComponentClass"},
        {"Game", "/Script/GameplayAbilities.AbilitySystemGlobals", "GlobalGameplayCueManagerClass"},
        {"Game", "/Script/Population.OstraCrowdSubsystem", "CrowdControllerClass"},
        {"Game", "/Script/OstraAI.OstraAISettings", "ReactionControllerClass"},
        {"Game", "/Script/OstraAI.OstraAISettings", "GameEventProcessorClass"},
    };
    // The configured class, the section its checked property is set in (the user's file above), the property and the
    // value the made object holds.
    struct FChecked
    {
        const char* Class;
        const char* Section;
        const char* Property;
        const char* Value;
        const UObject* (*Made)(const FEngineLoop& Loop);
    };
    const FChecked Checked[] = {
        {"VantrelNavMesh", "/Script/NavigationSystem.RecastNavMesh", "TileSizeUU", "800.0", [](const FEngineLoop& Of) -> const UObject* { return GameNavMesh(Of); }},
    };
    // Classes whose start-up drives every configured property from elsewhere and saves the result over what it read
    // (the game's user settings confirm the video mode from the settings save): nothing read is left to check here.
    const FString OverwrittenAtStart[] = {"OstraGameUserSettings"};
    for (const FNamedClass& Entry : Named)
    {
        const std::optional<FString> Path = FConfigCache::Get().GetString(Entry.Section, Entry.Key, Entry.File);
        ASSERT_TRUE(Path.has_value()) << Entry.Key;
        const UClass* Class = FContentLoader::ResolveClass(*Path);
        ASSERT_NE(Class, nullptr) << *Path;
        std::vector<FString> Configured;
        for (const FProperty* Property : Class->GetAllProperties())
        {
            if (Property->HasAnyFlags(EPropertyFlags::Config))
                Configured.push_back(Property->GetName());
        }
        const auto Found = std::find_if(std::begin(Checked), std::end(Checked), [&](const FChecked& C) { return Class->GetName() == C.Class; });
        const bool bOverwritten = std::find(std::begin(OverwrittenAtStart), std::end(OverwrittenAtStart), Class->GetName()) != std::end(OverwrittenAtStart);
        EXPECT_TRUE(Configured.empty() || Found != std::end(Checked) || bOverwritten) << Class->GetName() << " (" << Entry.Key << ") has configured properties, "
                                                                        << Configured.front() << " first, and no line in the table";
    }
    for (const FChecked& Entry : Checked)
    {
        const UObject* Made = Entry.Made(Loop);
        ASSERT_NE(Made, nullptr) << Entry.Class;
        EXPECT_EQ(Made->GetClass()->GetName(), Entry.Class);
        const FProperty* Property = Made->GetClass()->FindPropertyByName(FName(Entry.Property));
        ASSERT_NE(Property, nullptr) << Entry.Property;
        EXPECT_EQ(Property->ExportText(Made), Entry.Value) << Entry.Class << "." << Entry.Property << " from [" << Entry.Section << "]";
    }
}
