// The shadowstep's records on their own, without a world: the step's path, and what the records hold before any
// aim or step.
#include "Characters/Components/QSCharacterShadowstepComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>
#include <limits>

namespace
{
// Evaluates paths at chosen fractions and compares them with results worked out by hand, then
// reads default-constructed records and broadcasts on the event delegates. The path tests build
// their paths through this helper, which calls Begin and turns only the yaw. Nothing is ticked, so
// each check depends only on the values given to it.
FShadowstepPath ShadowstepTestPath(const FVector& From, const FVector& To, double FromYaw = 0.0, double ToYaw = 0.0)
{
    FShadowstepPath Path;
    Path.Begin(From, FRotator(0.0, FromYaw, 0.0), To, FRotator(0.0, ToYaw, 0.0));
    return Path;
}
} // namespace

// Location is linear in the fraction: a quarter of (400, 0, 100) is (100, 0, 25). Yaw follows the
// same rule, so half way from 10 to 50 is 30.
TEST(ShadowstepPathTest, APathBeginsAtTheOwnersPoseAndRunsToTheDestination)
{
    const FShadowstepPath Path = ShadowstepTestPath(FVector(0, 0, 0), FVector(400, 0, 100), 10.0, 50.0);
    EXPECT_EQ(Path.LastLocation, FVector(0, 0, 0)) << "the last pose is the start until the step moves";
    EXPECT_NEAR(Path.LastRotation.Yaw, 10.0, 1e-9);
    EXPECT_EQ(Path.LocationAt(0.0), FVector(0, 0, 0));
    EXPECT_EQ(Path.LocationAt(0.25), FVector(100, 0, 25));
    EXPECT_EQ(Path.LocationAt(1.0), FVector(400, 0, 100));
    EXPECT_NEAR(Path.RotationAt(0.5).Yaw, 30.0, 1e-6);
}

// From 170 to -170 is a turn of 20 degrees across the wrap, while blending the bare numbers would
// pass through 0. The absolute value is compared because 180 and -180 are the same heading.
TEST(ShadowstepPathTest, TheRotationTurnsTheShortWayRound)
{
    const FShadowstepPath Path = ShadowstepTestPath(FVector(0, 0, 0), FVector(100, 0, 0), 170.0, -170.0);
    EXPECT_NEAR(std::abs(Path.RotationAt(0.5).Yaw), 180.0, 1e-6) << "through 180, not through 0";
    EXPECT_NEAR(Path.RotationAt(1.0).Yaw, -170.0, 1e-6);
}

// On a path of 400, stopping 100 short gives 1 - 100 / 400 = 0.75, and a distance longer than the
// path is held at 0, its start. A negative or NaN distance gives no fraction, nor does a path of
// no length, which has nothing to divide by.
TEST(ShadowstepPathTest, AnEndMontageStoppingShortBeginsThatFarBeforeTheDestination)
{
    const FShadowstepPath Path = ShadowstepTestPath(FVector(0, 0, 0), FVector(400, 0, 0));
    struct FCase
    {
        float StopShort;
        std::optional<double> Expected;
    };
    const FCase Cases[] = {
        {100.0f, 0.75}, {0.0f, 1.0}, {400.0f, 0.0}, {1000.0f, 0.0}, {-1.0f, std::nullopt}, {std::numeric_limits<float>::quiet_NaN(), std::nullopt},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Path.AlphaStoppingShort(Case.StopShort), Case.Expected) << Case.StopShort;
    }
    EXPECT_EQ(ShadowstepTestPath(FVector(5, 5, 5), FVector(5, 5, 5)).AlphaStoppingShort(10.0f), std::nullopt) << "a path of no length";
}

TEST(ShadowstepRecordsTest, NoFallbackIsOfferedNoMontageWatchedAndNoTagAddedBeforeAnyAimOrStep)
{
    const FShadowstepPublishedAim Published;
    // The index starts at -1 because 0 would already name the first possible target.
    EXPECT_EQ(Published.PossibleTargetIndex, -1);
    EXPECT_EQ(Published.CurrentTarget.TargetState, EQuillstoneShadowstepTargetState::Undefined);
    const FShadowstepMontageWatch Watch;
    EXPECT_EQ(Watch.MontageInstanceId, -1);
    EXPECT_FALSE(Watch.bMontageEventsBound);
    const FShadowstepStepState Step;
    EXPECT_EQ(Step.StepPlayRate, 1.0f);
    EXPECT_EQ(Step.TargetNormal, FVector::UpVector()) << "a step lands upright until its target says otherwise";
    EXPECT_FALSE(Step.bStepTagAdded);
    const FShadowstepCameraState Camera;
    EXPECT_FALSE(Camera.CameraModeHandle.IsValid() || Camera.AimingCameraModeHandle.IsValid()) << "no camera mode pushed";
    const FShadowstepPassThrough PassThrough;
    EXPECT_TRUE(PassThrough.CharacterResponses.empty());
    EXPECT_EQ(PassThrough.RefundsLeft, 0);
    const FShadowstepTimers Timers;
    EXPECT_FALSE(Timers.TeleportTimer.IsValid() || Timers.bSlowdownActive);
}

TEST(ShadowstepRecordsTest, TheEventsCannotBeCopiedAndEachReachesOnlyItsOwnListeners)
{
    static_assert(!std::is_copy_constructible_v<FShadowstepEvents> && !std::is_copy_assignable_v<FShadowstepEvents>,
                  "a copy would carry the subscriptions to another character");
    FShadowstepEvents Events;
    std::vector<bool> Ends;
    int32 Starts = 0;
    Events.OnShadowstepEnded.AddLambda([&Ends](bool bInterrupted) { Ends.push_back(bInterrupted); });
    Events.OnShadowstepStarted.AddLambda([&Starts](const FVector&, const FRotator&) { ++Starts; });
    Events.OnShadowstepEnded.Broadcast(true);
    // A second, unrelated event is broadcast so that a listener reached through the wrong delegate
    // would show up as an extra end or a start.
    Events.OnShadowstepAttemptPossible.Broadcast(EQuillstoneShadowstepAimingState{});
    EXPECT_EQ(Ends, std::vector<bool>{true});
    EXPECT_EQ(Starts, 0);
    EXPECT_FALSE(Events.OnShadowstepWarpTargetOverride.IsBound()) << "the landing keeps its own warp target until an ability binds one";
}
