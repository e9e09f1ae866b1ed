/*
 * Runs the game instance in a ticking engine loop and checks how it reacts to confirmed settings,
 * to shutdown and to the main menu, and what the local player passes on from its view. A confirmed
 * video quality setting starts a timer on the unpausable timer manager; when it expires, the
 * number of shader precompiles still remaining decides whether the loading system gets a request
 * for a loading screen. The tests steer that outcome through the global precompile count and by
 * ticking a chosen number of frames.
 */
#include "EngineTestFixture.h"
#include "GameSystem/QSGameInstance.h"
#include "GameSystem/QSLocalPlayer.h"
#include "LoadingScreenWaiter.h"
#include "OstraGameUserSettings.h"
#include "OstraLoadingSystem.h"
#include "OstraUnpausableTimerSystem.h"
#include "PopulationDoubles.h"
#include "Framework/PlayerController.h"
#include "Framework/Pawn.h"
#include "Framework/ShaderPipelineCache.h"
#include "Object/ClassRegistration.h"

namespace
{
class GameInstanceTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // Game() and Settings() cast to the classes named here, so they return null if the engine
        // creates others.
        return {{"Engine", "[/Script/EngineSettings.GameMapsSettings]\nGameInstanceClass=/Script/VantrelSystem.QSGameInstance\n"
                           "[/Script/Engine.Engine]\nLocalPlayerClassName=/Script/VantrelSystem.QSLocalPlayer\n"
                           "GameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
    void SetUp() override
    {
        // Installed before the base SetUp and removed after the base TearDown, so the doubles are
        // in place for as long as the engine runs.
        FServiceDoubles::Install({UTestPopulation::StaticClass()});
        FEngineTest::SetUp();
        // The game has started: its map-load screen has gone and the main menu's block is off.
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        Loading()->RemoveMainMenuLoadingScreenBlock();
    }
    void TearDown() override
    {
        // The count is static, so a value left by one test would decide the shader check of the
        // next.
        FShaderPipelineCache::SetNumPrecompilesRemaining(0);
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UQSGameInstance* Game() const { return Cast<UQSGameInstance>(GameInstance()); }
    UOstraGameUserSettings* Settings() const { return Cast<UOstraGameUserSettings>(Engine()->GetGameUserSettings()); }
    UOstraLoadingSystem* Loading() const { return GameInstance()->GetSubsystem<UOstraLoadingSystem>(); }
    FTimerManager& UnpausableTimers() const { return GameInstance()->GetSubsystem<UOstraUnpausableTimerSystem>()->GetTimerManager(); }
};
} // namespace


TEST_F(GameInstanceTest, StartsWithTheConfiguredClassesAndNoOnScreenDebugMessages)
{
    ASSERT_NE(Game(), nullptr);
    EXPECT_TRUE(GameInstance()->GetFirstGamePlayer()->IsA<UQSLocalPlayer>());
    EXPECT_NE(Settings(), nullptr);
    EXPECT_FALSE(Engine()->bEnableOnScreenDebugMessages);
}

TEST_F(GameInstanceTest, IsBeforeTheFirstMainMenuUntilTheMainMenuIsReachedAndNeverAgain)
{
    EXPECT_TRUE(Game()->IsBeforeFirstMainMenu());
    Game()->NotifyReachedMainMenuAfterLaunch();
    EXPECT_FALSE(Game()->IsBeforeFirstMainMenu());
    // A second notification must change nothing: the state goes one way only.
    Game()->NotifyReachedMainMenuAfterLaunch();
    EXPECT_FALSE(Game()->IsBeforeFirstMainMenu());
}

TEST_F(GameInstanceTest, SettingsOfAnotherGroupScheduleNoShaderCheck)
{
    // Looked at without ticking a frame, because a quality setting starts its timer within the
    // confirming call itself.
    Settings()->ConfirmSetting(EOstraSetting::Audio_Volume_Master, false);
    EXPECT_FALSE(Game()->GetShaderCompilationCheckTimer().IsValid());
    EXPECT_EQ(UnpausableTimers().NumTimers(), 0);
}

TEST_F(GameInstanceTest, QualitySettingsConfirmedCloseTogetherLeadToOneCheckAfterTheLast)
{
    FShaderPipelineCache::SetNumPrecompilesRemaining(12);
    Settings()->ConfirmSetting(EOstraSetting::Video_Quality_Shadow, false);
    Loop.TickFrames(3); // 0.05 s
    // Confirming again restarts the wait and adds no second timer. The Idle check below comes 8
    // frames, or 0.133 s, after the first confirmation, when a timer still running from it would
    // already have fired.
    Settings()->ConfirmSetting(EOstraSetting::Video_Quality_Textures, false);
    EXPECT_EQ(UnpausableTimers().NumTimers(), 1);
    Loop.TickFrames(5); // 0.083 s after the second
    EXPECT_EQ(Loading()->GetLoadingScreenState(), ELoadingScreenState::Idle);
    Loop.TickFrames(2); // 0.117 s after the second
    EXPECT_EQ(Loading()->GetLoadingScreenState(), ELoadingScreenState::Requested);
    EXPECT_TRUE(Loading()->WasRequestedForShaderCompilation());
    // Once a loading screen was requested the handle is reset, whereas a check that finds nothing
    // to compile leaves its expired handle in place.
    EXPECT_FALSE(Game()->GetShaderCompilationCheckTimer().IsValid());
}

TEST_F(GameInstanceTest, TheCheckRunsWhileTheGameIsPaused)
{
    FShaderPipelineCache::SetNumPrecompilesRemaining(1);
    ASSERT_TRUE(World()->GetFirstPlayerController()->SetPause(true));
    Settings()->ConfirmSetting(EOstraSetting::Video_Quality_Fog, false);
    // Seven frames are 0.117 s, enough for the check to fire. A timer on the world's own manager
    // would stand still during the pause.
    Loop.TickFrames(7);
    EXPECT_EQ(Loading()->GetLoadingScreenState(), ELoadingScreenState::Requested);
}

TEST_F(GameInstanceTest, FinishedPrecompilationShowsNoLoadingScreen)
{
    FShaderPipelineCache::SetNumPrecompilesRemaining(0);
    Settings()->ConfirmSetting(EOstraSetting::Video_Quality_Shadow, false);
    // Ten frames are 0.167 s, past the delay, so Idle means that the check has run and found
    // nothing, not that it is still waiting.
    Loop.TickFrames(10);
    EXPECT_EQ(Loading()->GetLoadingScreenState(), ELoadingScreenState::Idle);
    EXPECT_FALSE(UnpausableTimers().TimerExists(Game()->GetShaderCompilationCheckTimer())); // expired, handle kept
}

TEST_F(GameInstanceTest, ShutdownBeforeTheCheckCancelsItAndUnbinds)
{
    FShaderPipelineCache::SetNumPrecompilesRemaining(3);
    Settings()->ConfirmSetting(EOstraSetting::Video_Quality_Shadow, false);
    FTimerManager& Timers = UnpausableTimers();
    // The handle is copied so that the question after Shutdown is still about this timer, whatever
    // happens to the game instance's own handle.
    const FTimerHandle Pending = Game()->GetShaderCompilationCheckTimer();
    ASSERT_TRUE(Timers.TimerExists(Pending));
    Game()->Shutdown();
    EXPECT_FALSE(Timers.TimerExists(Pending));
    // The settings object is still there after Shutdown, so a binding left on it would let a later
    // confirmation call into an instance that has shut down.
    EXPECT_FALSE(Settings()->OnSettingConfirmedNative.IsBoundToObject(Game()));
}

TEST_F(GameInstanceTest, TheLocalPlayerHandsTheViewFrustumToThePopulationSystem)
{
    auto* Population = Cast<UTestPopulation>(World()->GetSubsystem<UPopulationSystemInterface>());
    ASSERT_NE(Population, nullptr);
    Loop.Tick();
    EXPECT_GE(Population->FrustumCalls, 1);
    // Asserted first, so that the point tests do not run on a frustum without planes.
    ASSERT_EQ(Population->LastFrustum.Planes.size(), 5u);
    // The player stands at the start looking along +X: a point ahead is inside, one behind is not.
    const FVector Eye = World()->GetFirstPlayerController()->GetPawn()->GetPawnViewLocation();
    // The two points lie 500 units either side of the eye; together they rule out a frustum that
    // accepts or rejects everything.
    EXPECT_TRUE(Population->LastFrustum.IntersectPoint(Eye + FVector(500, 0, 0)));
    EXPECT_FALSE(Population->LastFrustum.IntersectPoint(Eye - FVector(500, 0, 0)));
}
