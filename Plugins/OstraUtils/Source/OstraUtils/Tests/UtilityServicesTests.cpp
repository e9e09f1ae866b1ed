/*
 * Runs the plug-in's subsystems inside a test engine and checks the crash switches. The fixture
 * names UOstraGameInstance in its configuration, and the tests reach the visibility and timer
 * subsystems through the running game instance. The crash tests need no engine: they set the
 * command line and call the static parser directly.
 */
#include "GameplayVisibilitySubsystem.h"
#include "OstraGameInstance.h"
#include "OstraUnpausableTimerSystem.h"
#include "EngineTestFixture.h"
#include "Framework/GameViewportClient.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Core/CommandLine.h"

#include <gtest/gtest.h>

namespace
{
class UtilityServicesTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/EngineSettings.GameMapsSettings]\nGameInstanceClass=/Script/OstraUtils.OstraGameInstance\n"}};
    }
    // Reads the viewport's own rendering flag, so the tests see the effect on drawing and not just
    // the subsystem's list.
    bool WorldDrawn() const { return Engine()->GameViewport->EngineShowFlags.GetRendering(); }
};
} // namespace

TEST_F(UtilityServicesTest, OnlyTheFirstVisibilityBlockerDecidesAndAFadeFirstKeepsTheWorldDrawn)
{
    auto* Visibility = GameInstance()->GetSubsystem<UGameplayVisibilitySubsystem>();
    ASSERT_NE(Visibility, nullptr);
    EXPECT_TRUE(Visibility->IsGameplayVisible());
    Visibility->PushVisibilityBlocker("Fade");
    Visibility->PushVisibilityBlocker("HubMenu");
    // The list is now Fade, HubMenu. The world is still drawn because Fade is first, yet gameplay
    // does not count as visible, since that needs an empty list.
    EXPECT_TRUE(WorldDrawn());
    EXPECT_FALSE(Visibility->IsGameplayVisible());
    Visibility->PopVisibilityBlocker("fade"); // names ignore case
    // Removing Fade moves HubMenu to the front, and this alone must hide the world without another
    // push.
    EXPECT_FALSE(WorldDrawn());
    Visibility->PopVisibilityBlocker("HubMenu");
    EXPECT_TRUE(WorldDrawn());

    Visibility->PushVisibilityBlocker("Credits");
    Visibility->PushVisibilityBlocker("Credits");
    Visibility->PopVisibilityBlocker("Credits"); // takes both entries
    EXPECT_TRUE(Visibility->GetVisibilityBlockers().empty());
    Visibility->PopVisibilityBlocker("NeverPushed"); // removes nothing, still refreshes
    EXPECT_TRUE(WorldDrawn());
}

TEST_F(UtilityServicesTest, VisibilityBlockersAreIgnoredOnceTheServiceStopped)
{
    auto* Visibility = GameInstance()->GetSubsystem<UGameplayVisibilitySubsystem>();
    Visibility->PushVisibilityBlocker("Inventory");
    // Stopping the service must empty the list as well as refuse later pushes, so a blocker is
    // pushed both before and after.
    Visibility->Deinitialize();
    EXPECT_TRUE(Visibility->GetVisibilityBlockers().empty());
    Visibility->PushVisibilityBlocker("Inventory");
    EXPECT_TRUE(Visibility->GetVisibilityBlockers().empty());
}

TEST_F(UtilityServicesTest, UnpausableTimersRunWhileTheGameIsPausedAndWorldTimersDoNot)
{
    auto* Timers = GameInstance()->GetSubsystem<UOstraUnpausableTimerSystem>();
    ASSERT_NE(Timers, nullptr);
    UWorld* World = this->World();
    // If the pause were refused, the world timer would run too and the comparison would prove
    // nothing.
    ASSERT_TRUE(World->GetFirstPlayerController()->SetPause(true));
    int32 Unpausable = 0;
    int32 WorldTimer = 0;
    FTimerHandle A, B;
    Timers->GetTimerManager().SetTimer(A, FTimerDelegate::CreateLambda([&] { ++Unpausable; }), 1.0f, false);
    World->GetTimerManager().SetTimer(B, FTimerDelegate::CreateLambda([&] { ++WorldTimer; }), 1.0f, false);
    // The frame counts fit steps of 1/60 s: 59 frames stay just short of the one-second timer, and
    // 61 pass it with a frame to spare for rounding.
    Loop.TickFrames(59);
    EXPECT_EQ(Unpausable, 0);
    Loop.TickFrames(2);
    EXPECT_EQ(Unpausable, 1);
    EXPECT_EQ(WorldTimer, 0);
}

TEST(CrashSwitchesDeathTest, TheFatalSwitchEndsTheProcessWithItsMessage)
{
    struct FCase
    {
        const char* CommandLine;
        const char* Message;
    };
    // A slash works like a dash, and case does not matter. With both switches given, the fatal
    // message must win although the memory switch comes first on the line. The byte count in the
    // last row is UINT64_MAX written out.
    const FCase Cases[] = {
        {"-OVCrashFatal", "Crashing at User's request."},
        {"Map /ovcrashfatal -log", "Crashing at User's request."},
        {"-OVCrashOOM -OVCrashFatal", "Crashing at User's request."},
        {"-OVCrashOOM", "Ran out of memory allocating 18446744073709551615 bytes with alignment 16"},
    };
    for (const FCase& Case : Cases)
    {
        // The statement runs in a child process, so neither the crash nor the changed command line
        // reaches this one. The message is matched as a regular expression against the child's
        // error output.
        EXPECT_DEATH(
            {
                FCommandLine::Set(Case.CommandLine);
                UOstraGameInstance::ParseCrashSwitches();
            },
            Case.Message)
            << Case.CommandLine;
    }
}

TEST(CrashSwitches, SwitchesThatDoNotMatchExactlyDoNothing)
{
    // A longer name, a missing dash, a quoted switch and an empty line must each be passed over. A
    // wrong match would end the whole test process here, since no death test surrounds the call.
    for (const char* Line : {"-OVCrashFatalX", "OVCrashFatal", "\"-OVCrashFatal\"", "", "-OVCrashOOMs"})
    {
        FCommandLine::Set(Line);
        UOstraGameInstance::ParseCrashSwitches(); // returns
    }
    FCommandLine::Set("");
}
