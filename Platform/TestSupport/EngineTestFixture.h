#pragma once
// A test fixture that boots the engine loop on a small test project (Platform/TestSupport/Project, an
// empty map with a player start) with configuration given as ini text per file, and tears it down after. Each test
// has a saved directory of its own (user configuration, save games), made empty and removed afterwards, so that what
// one test's game writes there (its settings save, say) is never what the next one starts from.
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"

#include <gtest/gtest.h>

#include <map>

// An "Engine" configuration whose "PawnTrigger" profile overlaps pawns and the player's capsule (channel 18, as the
// bundled settings name it) and ignores world statics: the triggers of the population and the roads.
inline constexpr const char* PawnTriggerProfileConfig =
    "[/Script/Engine.CollisionProfile]\n"
    "+DefaultChannelResponses=(Channel=ECC_GameTraceChannel5,DefaultResponse=ECR_Block,bTraceType=False,Name=\"Traversal\")\n"
    "+Profiles=(Name=\"PawnTrigger\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldDynamic\",CustomResponses=("
    "(Channel=\"WorldStatic\",Response=ECR_Ignore),(Channel=\"Pawn\",Response=ECR_Overlap),(Channel=\"Traversal\",Response=ECR_Overlap)))\n";

class FEngineTest : public testing::Test
{
protected:
    FEngineTest();
    ~FEngineTest() override;

    // Configuration files by base name ("Engine", "Game") that replace the test project's.
    virtual std::map<FString, FString> GetConfig() const { return {}; }
    virtual FString GetCommandLine() const { return FString(); }
    // The map loaded by SetUp; empty for none.
    virtual FString GetMapUrl() const { return "/Game/Maps/Empty"; }

    void SetUp() override;
    void TearDown() override;

    UEngine* Engine() const { return Loop.GetEngine(); }
    UGameInstance* GameInstance() const { return Loop.GetEngine()->GameInstance; }
    UWorld* World() const { return Loop.GetEngine()->GetGameWorld(); }
    // Reloads the map (the current one ends first).
    void ReloadMap();
    // The class default of T, for the test to change: every configured class default reads the test project's files
    // when the fixture is made and, when the engine has stopped, the process's own again (constructor values, then the
    // files), so no later test sees a change of a configured property.
    template <typename T>
    T* ChangeDefaults()
    {
        return GetMutableDefault<T>();
    }

    FEngineLoop Loop;

private:
    static void ReloadConfiguredDefaults();

    FString SavedProjectDir;
    FString ProcessSavedDir;
    FString OwnSavedDir;
};
