/*
 * Checks the look-at targets and their parts one at a time, without a list around them. A target
 * yields an aim rotation, tracking decides which rotation to pass on, and turning moves the
 * current look towards it at a limited speed; random and passerby targets also choose for
 * themselves what to look at. A test observer takes the character's place, and the tests set its
 * origin, facing, speed, look points and candidates before passing it in. Timers live in the
 * target and tracking objects, so the order and length of the update steps are part of each such
 * case. Most time steps are chosen just below or above a default from the configs, which the last
 * test pins down.
 */
#include "LookAtTestCharacter.h"
#include "TraversalTestMatchers.h"
#include "Characters/LookAt/QuillstoneLookAtConfigs.h"
#include "Characters/LookAt/QuillstoneLookAtTargets.h"
#include "Characters/LookAt/QuillstoneLookAtTracking.h"
#include "Characters/LookAt/QuillstoneLookAtTurning.h"
#include "Core/Random.h"
#include "Framework/Actor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Expected holds pitch, yaw and roll in degrees. X points ahead, positive Y lies at yaw 90 and
// positive Z at pitch 90.
struct FRotationCase
{
    const char* Name;
    FVector Origin;
    FVector Location;
    FRotator Expected;
};

class LookAtTargetTest : public testing::Test
{
protected:
    void TearDown() override { DestroyAllObjects(); }
    FLookAtTestObserver Observer;
};

// Compares the components as plain numbers without wrapping, so 180 and -180 count as different.
// The cases that look straight behind rely on that.
MATCHER_P(RotatorNear, Expected, "")
{
    return std::abs(arg.Pitch - Expected.Pitch) < 1e-9 && std::abs(arg.Yaw - Expected.Yaw) < 1e-9 && std::abs(arg.Roll - Expected.Roll) < 1e-9;
}
} // namespace

TEST_F(LookAtTargetTest, StaticAndRandomTargetsLookFromTheOriginTowardsTheirLocationExactly)
{
    // Traced for the diagonal: the offset is (1, 1, sqrt 2), its horizontal length is sqrt 2 and
    // equals the height, so pitch and yaw are both 45. For ahead and down, a drop of 1 over sqrt 3
    // gives a pitch of -30.
    const FRotationCase Cases[] = {
        {"the origin itself", {10, 20, 30}, {10, 20, 30}, {0, 0, 0}},
        {"straight ahead", {0, 0, 0}, {5, 0, 0}, {0, 0, 0}},
        {"straight behind: yaw 180, not -180", {0, 0, 0}, {-5, 0, 0}, {0, 180, 0}},
        {"behind from an origin off zero", {3, -2, 0}, {1, -2, 0}, {0, 180, 0}},
        {"straight above", {0, 0, 0}, {0, 0, 7}, {90, 0, 0}},
        {"straight below", {0, 0, 0}, {0, 0, -7}, {-90, 0, 0}},
        {"left", {0, 0, 0}, {0, 4, 0}, {0, 90, 0}},
        {"right", {0, 0, 0}, {0, -4, 0}, {0, -90, 0}},
        {"up the diagonal", {1, 1, 1}, {2, 2, 1 + std::sqrt(2.0)}, {45, 45, 0}},
        {"ahead and down", {0, 0, 0}, {std::sqrt(3.0), 0, -1}, {-30, 0, 0}},
    };
    for (const FRotationCase& Case : Cases)
    {
        // One observer serves all cases, so the origin has to be set again each time.
        Observer.Origin = Case.Origin;
        Observer.Facing = FRotator(0, 33, 0); // the facing plays no part
        FQuillstoneStaticLookAtTarget Static;
        Static.Location = Case.Location;
        FQuillstoneRandomLookAtTarget Random;
        Random.Location = Case.Location;
        EXPECT_THAT(Static.GetAimRotation(Observer), RotatorNear(Case.Expected)) << Case.Name;
        EXPECT_THAT(Random.GetAimRotation(Observer), RotatorNear(Case.Expected)) << Case.Name;
    }
    // Before its first update a random target looks at the world origin.
    Observer.Origin = FVector(-1, 0, 0);
    // From -1 on X the world origin lies straight ahead, hence the zero rotation. The facing is
    // still 33 from the loop, so zero cannot be a fall back to the facing.
    EXPECT_THAT(FQuillstoneRandomLookAtTarget().GetAimRotation(Observer), RotatorNear(FRotator(0, 0, 0)));
}

TEST_F(LookAtTargetTest, EachKindAimsByItsOwnRule)
{
    // The facing, the control rotation and the direction to the other actor all differ, so each
    // expected value shows which rule gave the answer.
    Observer.Facing = FRotator(0, 70, 0);
    AActor* Other = NewObject<AActor>();
    // Seen from the zero origin this point lies at yaw 90.
    Observer.LookPoints[Other] = FVector(0, 10, 0);
    EXPECT_EQ(FQuillstoneLookAtTarget().GetAimRotation(Observer), FRotator(0, 70, 0));

    FQuillstoneActorLookAtTarget ActorTarget;
    EXPECT_EQ(ActorTarget.GetAimRotation(Observer), FRotator(0, 70, 0)) << "no actor: straight ahead";
    ActorTarget.Actor = Other;
    EXPECT_THAT(ActorTarget.GetAimRotation(Observer), RotatorNear(FRotator(0, 90, 0)));

    FQuillstoneControllerLookAtTarget Controller;
    EXPECT_EQ(Controller.GetAimRotation(Observer), FRotator(0, 70, 0)) << "no controller: straight ahead";
    Observer.ControlRotation = FRotator(-10, 5, 0);
    EXPECT_EQ(Controller.GetAimRotation(Observer), FRotator(-10, 5, 0));

    FQuillstonePlayerCombatLookAtTarget Combat;
    // The fallbacks form a chain: without a combat actor the controller's rotation is used, and
    // without a controller the facing.
    EXPECT_EQ(Combat.GetAimRotation(Observer), FRotator(-10, 5, 0)) << "no combat target: the controller rule";
    Observer.CombatActor = Other;
    EXPECT_THAT(Combat.GetAimRotation(Observer), RotatorNear(FRotator(0, 90, 0)));

    // Comes last because the combat check above still needs a live actor. The target keeps its
    // reference, but the dying actor is treated like none.
    Other->MarkAsGarbage();
    EXPECT_EQ(ActorTarget.GetAimRotation(Observer), FRotator(0, 70, 0)) << "a dying actor is not looked at";
}

TEST_F(LookAtTargetTest, UnderACustomGravityTheControllerLookKeepsTheViewAndStandsAgainstGravity)
{
    // Forward and up axes of each answer; gravity along -Y (up is +Y) unless the case says otherwise.
    struct FCase
    {
        const char* Name;
        FRotator Control;
        FVector Gravity;
        bool bUseActorUp;
        FVector Forward;
        FVector Up;
    };
    // The sine of 60 degrees, about 0.866; the cosine is the 0.5 beside it in the cases.
    const double H = std::sqrt(0.75);
    // Traced for the 60 degree case: yaw -60 gives the forward axis (0.5, -H, 0). The up axis (H,
    // 0.5, 0) is at right angles to it, as 0.5 H - 0.5 H is 0, and its Y of 0.5 points away from
    // gravity. In the next case the view is gravity itself, so no up axis can be derived from the
    // two, and a fixed direction at right angles is expected.
    const FCase Cases[] = {
        {"a view in the plane normal to gravity: no tilt", FRotator(0, 0, 0), {0, -1, 0}, false, {1, 0, 0}, {0, 1, 0}},
        {"a view 60 degrees towards gravity tilts about the right axis", FRotator(0, -60, 0), {0, -1, 0}, false, {0.5, -H, 0}, {H, 0.5, 0}},
        {"a view straight along gravity takes a heading at right angles", FRotator(0, -90, 0), {0, -1, 0}, false, {0, -1, 0}, {1, 0, 0}},
        {"the camera's up: the control rotation turned into the gravity frame", FRotator(0, 0, 0), {1, 0, 0}, true, {0, 0, -1}, {1, 0, 0}},
        {"the camera's up keeps the axis of the turn", FRotator(0, 90, 0), {1, 0, 0}, true, {0, 1, 0}, {1, 0, 0}},
    };
    for (const FCase& Case : Cases)
    {
        // The shortest turn that carries gravity to straight down. For gravity along X it is a
        // quarter turn about Y, which takes X to -Z and Z to X and leaves Y in place; the forward
        // and up axes of the last two cases follow from that.
        const FQuat WorldToGravity = FQuat::FindBetweenNormals(Case.Gravity, FVector(0, 0, -1));
        const FRotator Look = FQuillstoneControllerLookAtTarget::GetGravityLookRotation(Case.Control, Case.Gravity, WorldToGravity, Case.bUseActorUp);
        // The axes are compared and not the angles, because different sets of pitch, yaw and roll
        // can describe the same orientation.
        EXPECT_THAT(Look.RotateVector(FVector(1, 0, 0)), VectorNear(Case.Forward, 1e-5)) << Case.Name;
        EXPECT_THAT(Look.RotateVector(FVector(0, 0, 1)), VectorNear(Case.Up, 1e-5)) << Case.Name;
    }
}

TEST_F(LookAtTargetTest, PermanentTrackingPassesTheDesiredRotationThroughAndInstantTurningSnaps)
{
    FQuillstoneLookAtTargetPermanentTracking Tracking;
    // Zero and negative times are included to show that permanent tracking does not depend on the
    // time step.
    for (const float DeltaSeconds : {0.0f, -1.0f, 0.5f})
    {
        // Filled with other numbers first, so an output left untouched would be noticed.
        FRotator Out(1, 2, 3);
        Tracking.UpdateTracking(Observer, DeltaSeconds, FRotator(9, 9, 9), FRotator(10, -20, 30), Out);
        EXPECT_EQ(Out, FRotator(10, -20, 30)) << DeltaSeconds;
    }
    FQuillstoneLookAtInstantTurning Turning;
    FRotator Current(0, 0, 0);
    FRotator Speed(50, 60, 0);
    // Snapping needs no time: even a frame of length zero moves the look and discards the old
    // speed. Regular turning, by contrast, leaves both alone in such a frame.
    Turning.UpdateTurning(0.0f, FRotator(5, 170, 1), Current, Speed);
    EXPECT_EQ(Current, FRotator(5, 170, 1));
    EXPECT_EQ(Speed, FRotator::ZeroRotator());
}

TEST_F(LookAtTargetTest, RegularTurningReachesNinetyDegreesWithinItsSpeedAndWithoutOvershoot)
{
    FQuillstoneLookAtRegularTurning Turning;
    FRotator Current(0, 0, 0);
    FRotator Speed;
    double MaxSpeed = 0.0;
    double MaxYaw = 0.0;
    // 240 frames make 4 s. At 120 degrees per second, 90 degrees take at least 0.75 s, which
    // leaves ample time for speeding up and slowing down.
    for (int32 Frame = 0; Frame < 240; ++Frame)
    {
        Turning.UpdateTurning(1.0f / 60.0f, FRotator(0, 90, 0), Current, Speed);
        MaxSpeed = std::max(MaxSpeed, std::abs(Speed.Yaw));
        // The highest yaw is recorded in each frame, since an overshoot that swings back would not
        // show in the final value.
        MaxYaw = std::max(MaxYaw, Current.Yaw);
    }
    EXPECT_NEAR(Current.Yaw, 90.0, 1e-3);
    EXPECT_LE(MaxYaw, 90.0 + 1e-9);
    EXPECT_LE(MaxSpeed, 120.0 + 1e-9);
    EXPECT_GT(MaxSpeed, 100.0) << "it does reach speed";
    EXPECT_EQ(Current.Pitch, 0.0);
}

TEST_F(LookAtTargetTest, RegularTurningTurnsTheShortWayAcrossTheBackAndIgnoresAFrameOfNoTime)
{
    FQuillstoneLookAtRegularTurning Turning;
    // The plain difference from 170 to -170 is -340 degrees; normalised it is +20, so the short
    // way has a positive speed.
    FRotator Current(0, 170, 0);
    FRotator Speed;
    Turning.UpdateTurning(0.1f, FRotator(0, -170, 0), Current, Speed);
    EXPECT_GT(Speed.Yaw, 0.0) << "from 170 to -170 goes up through 180";
    EXPECT_GT(Current.Yaw, 170.0);

    for (int32 Frame = 0; Frame < 120; ++Frame)
    {
        Turning.UpdateTurning(1.0f / 60.0f, FRotator(0, -170, 0), Current, Speed);
    }
    // Adding 170 gives the distance to the target yaw of -170. Normalising it lets the test accept
    // 190 as well as -170 for the same direction.
    EXPECT_NEAR(FRotator::NormalizeAxis(Current.Yaw + 170.0), 0.0, 1e-3);

    Current = FRotator(3, 10, 0);
    Speed = FRotator(20, 30, 0);
    // No time passes, so neither rotation nor speed may change, and a speed computed as distance
    // over time would not be finite here.
    Turning.UpdateTurning(0.0f, FRotator(0, 90, 0), Current, Speed);
    EXPECT_EQ(Current, FRotator(3, 10, 0));
    EXPECT_EQ(Speed, FRotator(20, 30, 0));
}

TEST_F(LookAtTargetTest, RegularTurningWithBlendTimesOfZeroTurnsAtFullSpeedAtOnce)
{
    auto* Config = NewObject<UQuillstoneLookAtTurnConfig>();
    Config->TurnParams.TurnSpeedBlendInTime = 0.0f;
    Config->TurnParams.TurnSpeedBlendOutTime = 0.0f;
    FQuillstoneLookAtRegularTurning Turning;
    Turning.TurnConfig = Config;
    FRotator Current(0, 0, 0);
    FRotator Speed;
    // In 0.25 s at 120 degrees per second each axis moves 30 degrees. Pitch and yaw each get the
    // full speed, with the sign of their own remaining distance.
    Turning.UpdateTurning(0.25f, FRotator(-60, 90, 0), Current, Speed);
    EXPECT_DOUBLE_EQ(Speed.Yaw, 120.0);
    EXPECT_DOUBLE_EQ(Current.Yaw, 30.0);
    EXPECT_DOUBLE_EQ(Speed.Pitch, -120.0);
    EXPECT_DOUBLE_EQ(Current.Pitch, -30.0);
    // The last step is limited to what is left, so it lands on the target.
    Turning.UpdateTurning(0.5f, FRotator(-60, 90, 0), Current, Speed);
    // After the first step 60 degrees of yaw and 30 of pitch are left. A full step of 0.5 s is 60
    // degrees, which fits the yaw exactly but would carry the pitch to -90 without the limit.
    EXPECT_DOUBLE_EQ(Current.Yaw, 90.0);
    EXPECT_DOUBLE_EQ(Current.Pitch, -60.0);
    // Guards against dividing by the blend times, which are zero here.
    EXPECT_TRUE(std::isfinite(Speed.Yaw));
}

TEST_F(LookAtTargetTest, TransientTrackingLooksAwayUntilTheObserverWasSlowWithTheTargetInViewLongEnough)
{
    // One tracking object lives through the whole test, so the timers from earlier steps count in
    // later ones.
    FQuillstoneLookAtTargetTransientTracking Tracking;
    const FRotator Desired(0, 40, 0);
    FRotator Out;
    const auto Step = [&](float DeltaSeconds, const FRotator& Direction) {
        Tracking.UpdateTracking(Observer, DeltaSeconds, Direction, Desired, Out);
        return Out;
    };
    // Too fast: never starts.
    Observer.Speed = 151.0;
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        // The ten frames add up to 2.5 s, well over the 1 s needed in view, so the speed of 151
        // alone keeps tracking from starting.
        EXPECT_EQ(Step(0.25f, FRotator(0, 10.0 * Frame, 0)), FRotator::ZeroRotator());
    }
    // Slow enough and in view: tracking once the in-view time passes 1 s (a moving target keeps it out of the cone).
    Observer.Speed = 150.0;
    // The limit of 150 is itself still slow enough. The time starts from nothing here: 0.5 and 0.5
    // make exactly 1 s, which is not yet enough, and the next 0.1 s passes it.
    EXPECT_EQ(Step(0.5f, FRotator(0, 0, 0)), FRotator::ZeroRotator());
    EXPECT_EQ(Step(0.5f, FRotator(0, 10, 0)), FRotator::ZeroRotator());
    EXPECT_EQ(Step(0.1f, FRotator(0, 20, 0)), Desired);
    // Speeding up stops it at once.
    Observer.Speed = 200.0;
    // One frame above the speed limit is enough; there is no delay as there is for starting.
    EXPECT_EQ(Step(0.1f, FRotator(0, 30, 0)), FRotator::ZeroRotator());
    EXPECT_FALSE(Tracking.bTracking);
}

TEST_F(LookAtTargetTest, TransientTrackingLetsGoOfATargetThatStaysInTheConeAndTakesItBackOnceItLeaves)
{
    FQuillstoneLookAtTargetTransientTracking Tracking;
    // Set directly to skip the time in view that normally comes before tracking.
    Tracking.bTracking = true;
    const FRotator Desired(0, 40, 0);
    FRotator Out;
    Tracking.UpdateTracking(Observer, 0.1f, FRotator(0, 20, 0), Desired, Out); // outside: the reference follows
    EXPECT_EQ(Out, Desired);
    // About 2.2 degrees from the reference at yaw 20, so inside the 5 degree cone. This 1.0 s is
    // still below the 2 s after which the target is let go.
    Tracking.UpdateTracking(Observer, 1.0f, FRotator(2, 21, 0), Desired, Out);
    EXPECT_EQ(Out, Desired);
    Tracking.UpdateTracking(Observer, 1.1f, FRotator(2, 18, 0), Desired, Out); // 2.1 s inside the cone
    EXPECT_EQ(Out, FRotator::ZeroRotator());
    // Yaw 90 is far outside the cone, and 0.6 s there exceeds the 0.5 s after which the target is
    // taken back.
    Tracking.UpdateTracking(Observer, 0.6f, FRotator(0, 90, 0), Desired, Out); // out of the cone for 0.6 s
    EXPECT_EQ(Out, Desired);
}

TEST_F(LookAtTargetTest, ARandomTargetPicksANewPointInTheSameFrameWhenTheCharacterTurnedAway)
{
    // A fixed seed makes the picked points the same in each run, so the comparison of old and new
    // point cannot fail by chance.
    FMath::SRand(7);
    FQuillstoneRandomLookAtTarget Random;
    Observer.Origin = FVector(0, 0, 100);
    Random.Update(Observer, 0.1f);
    const FQuillstoneRandomLookAtParams& Params = GetDefault<UQuillstoneRandomLookAtConfig>()->RandomLookAtParams;
    // The frame that makes the first pick does not shorten the new time, so the full 1.25 s remain
    // despite the 0.1 s step.
    EXPECT_FLOAT_EQ(Random.RemainingTime, Params.LookAtTargetMinTime);
    // The pick ranges are widened by a thousandth because the limit test is strict: a point drawn
    // right on an edge, or rounded slightly past it, would otherwise be rejected.
    const FQuillstoneLookAtLimits Pick{Params.PickTargetMinRange - 1e-3, Params.PickTargetMaxRange + 1e-3, Params.PickTargetYawMin - 1e-3,
                                       Params.PickTargetYawMax + 1e-3, Params.PickTargetPitchMin - 1e-3, Params.PickTargetPitchMax + 1e-3};
    EXPECT_TRUE(Random.IsWithinLimits(Observer, Random.Location, Pick));

    // Still well placed: kept, time runs down.
    const FVector Kept = Random.Location;
    Random.Update(Observer, 0.25f);
    EXPECT_EQ(Random.Location, Kept);
    EXPECT_FLOAT_EQ(Random.RemainingTime, Params.LookAtTargetMinTime - 0.25f);

    // Turned round: a new point in front of the new facing, this very frame.
    Observer.Facing = FRotator(0, 180, 0);
    // The kept point lies within 45 degrees of the old facing, so it is now at least 135 degrees
    // off, beyond the 60 degrees allowed for keeping it.
    Random.Update(Observer, 0.25f);
    EXPECT_NE(Random.Location, Kept);
    EXPECT_TRUE(Random.IsWithinLimits(Observer, Random.Location, Pick));
    // A timer that simply ran on would stand at 0.75 s after two steps of 0.25 s. The expected 1.0
    // s shows that it was restarted at 1.25 s and that this frame was then deducted.
    EXPECT_FLOAT_EQ(Random.RemainingTime, Params.LookAtTargetMinTime - 0.25f);
}

TEST_F(LookAtTargetTest, IsWithinLimitsTestsYawOffTheFacingPitchAndRangeStrictly)
{
    Observer.Facing = FRotator(0, 90, 0);
    const FQuillstoneLookAtTarget Target;
    // In order: least and greatest range, yaw and pitch. Yaw counts from the facing, so with a
    // facing of 90 a point on positive Y has a yaw of 0.
    const FQuillstoneLookAtLimits Limits{10, 100, -45, 45, -30, 30};
    EXPECT_TRUE(Target.IsWithinLimits(Observer, FVector(0, 50, 0), Limits));
    EXPECT_FALSE(Target.IsWithinLimits(Observer, FVector(50, 0, 0), Limits)) << "90 degrees off the facing";
    EXPECT_FALSE(Target.IsWithinLimits(Observer, FVector(0, 100, 0), Limits)) << "at the maximum range";
    EXPECT_FALSE(Target.IsWithinLimits(Observer, FVector(0, 5, 0), Limits)) << "too close";
    // Height 40 over distance 50 is a pitch of about 38.7 degrees, above the limit of 30. The
    // height of 20 in the next check gives about 21.8 and passes.
    EXPECT_FALSE(Target.IsWithinLimits(Observer, FVector(0, 50, 40), Limits)) << "too high";
    EXPECT_TRUE(Target.IsWithinLimits(Observer, FVector(0, 50, 20), Limits));
}

TEST_F(LookAtTargetTest, APasserbyIsDroppedAfterTheMinimumLookTimeAndTakenAgainByTheNextScan)
{
    AActor* Player = NewObject<AActor>();
    Observer.Player = Player;
    Observer.LookPoints[Player] = FVector(100, 0, 0);
    FQuillstonePasserbyLookAtTarget Passerby;
    // The default config detects players and no AI, so the candidate also has to be the observer's
    // player to be chosen.
    Passerby.CandidateActors = {Player};
    const FQuillstonePasserbyLookAtParams& Params = GetDefault<UQuillstonePasserbyLookAtConfig>()->PasserbyLookAtParams;

    Passerby.Update(Observer, 0.1f);
    EXPECT_EQ(Passerby.Actor.Get(), Player);
    EXPECT_EQ(Passerby.Priority, Params.DefaultPriority);
    // The frame that picks the actor does not count as looking time, so the two steps of 0.6 s
    // below start from 0.
    EXPECT_EQ(Passerby.LookTime, 0.0f);
    Passerby.Update(Observer, 0.6f);
    EXPECT_EQ(Passerby.Actor.Get(), Player);
    Passerby.Update(Observer, 0.6f); // 1.2 s > LooseTargetMinTimeout
    EXPECT_EQ(Passerby.Actor.Get(), nullptr);
    EXPECT_EQ(Passerby.Priority, Params.NoTargetPriority);
    // The cooldown is drawn at random and no seed is set here, so the test checks the range, both
    // ends included.
    EXPECT_THAT(Passerby.RecoverCooldown, testing::AllOf(testing::Ge(Params.RecoverTargetMinTimeout), testing::Le(Params.RecoverTargetMaxTimeout)));
    // 0.1 s is far less than the shortest cooldown of 1.5 s, so this step shows that the cooldown
    // does not keep a qualifying candidate from being taken.
    Passerby.Update(Observer, 0.1f);
    EXPECT_EQ(Passerby.Actor.Get(), Player);
    EXPECT_EQ(Passerby.LookTime, 0.0f);
    EXPECT_EQ(Passerby.Priority, Params.DefaultPriority);
}

TEST_F(LookAtTargetTest, APasserbyOutOfRangeButWithinTheAnglesIsKeptUntilTheMaximumLookTime)
{
    AActor* Player = NewObject<AActor>();
    AActor* Other = NewObject<AActor>();
    Observer.Player = Player;
    Observer.LookPoints[Player] = FVector(100, 0, 0);
    Observer.LookPoints[Other] = FVector(50, 0, 0);
    FQuillstonePasserbyLookAtTarget Passerby;
    // The other actor comes first and stands nearer, but the default config does not detect AI, so
    // it has to be passed over.
    Passerby.CandidateActors = {Other, Player}; // only the player qualifies
    Passerby.Update(Observer, 0.1f);
    ASSERT_EQ(Passerby.Actor.Get(), Player);
    // 400 is past the range of 250, while the direction stays straight ahead and so within the
    // angles.
    Observer.LookPoints[Player] = FVector(400, 0, 0); // beyond LookAtMaxRange
    Passerby.Update(Observer, 2.0f);
    EXPECT_EQ(Passerby.Actor.Get(), Player) << "2 s: past the minimum, still placed";
    Passerby.Update(Observer, 1.1f);
    EXPECT_EQ(Passerby.Actor.Get(), nullptr) << "3.1 s: past the maximum";
}

TEST_F(LookAtTargetTest, APasserbyWithNobodyDrawsANewCooldownOnlyWhenTheLastRanOut)
{
    FMath::SRand(3);
    // It has no candidates and the observer no player, so the updates below find nobody.
    FQuillstonePasserbyLookAtTarget Passerby;
    const int32 NoTarget = GetDefault<UQuillstonePasserbyLookAtConfig>()->PasserbyLookAtParams.NoTargetPriority;
    Passerby.Update(Observer, 0.1f);
    EXPECT_EQ(Passerby.Priority, NoTarget);
    const float Drawn = Passerby.RecoverCooldown;
    EXPECT_GT(Drawn, 0.0f);
    Passerby.Update(Observer, 0.5f);
    EXPECT_FLOAT_EQ(Passerby.RecoverCooldown, Drawn - 0.5f);
    // Longer than the longest cooldown of 3 s. The timer stops at 0 in this update, and a new one
    // is drawn in the next.
    Passerby.Update(Observer, 10.0f);
    EXPECT_EQ(Passerby.RecoverCooldown, 0.0f) << "not below 0";
    Passerby.Update(Observer, 0.1f);
    EXPECT_GT(Passerby.RecoverCooldown, 0.0f) << "ran out: a new one";
    EXPECT_EQ(Passerby.Priority, NoTarget);

    // A character that follows roads takes its candidates from them.
    AActor* Walker = NewObject<AActor>();
    Observer.bFollowsRoads = true;
    Observer.RoadCandidates = {Walker};
    Observer.LookPoints[Walker] = FVector(100, 0, 0);
    auto* Config = NewObject<UQuillstonePasserbyLookAtConfig>();
    // Needed because the walker is not the player and AI is not detected by default. The target's
    // own candidate list is still empty, so the walker can only come from the roads.
    Config->PasserbyLookAtParams.bDetectAI = true;
    Passerby.PasserbyLookAtConfig = Config;
    Passerby.Update(Observer, 0.1f);
    EXPECT_EQ(Passerby.Actor.Get(), Walker);
}

TEST_F(LookAtTargetTest, APasserbyIsPickedByTheDetectionFlagsAndAGoneTargetIsReplacedInTheSameEvaluation)
{
    AActor* Player = NewObject<AActor>();
    AActor* Walker = NewObject<AActor>();
    Observer.Player = Player;
    Observer.LookPoints[Player] = FVector(100, 0, 0);
    Observer.LookPoints[Walker] = FVector(120, 0, 0);
    struct FCase
    {
        bool bDetectPlayer;
        bool bDetectAI;
        AActor* Expected;
    };
    // With both flags set the walker is expected although the player is nearer, 100 against 120:
    // the walker stands first in the candidate list, and that order decides.
    const FCase Cases[] = {{true, false, Player}, {false, true, Walker}, {true, true, Walker}, {false, false, nullptr}};
    for (const FCase& Case : Cases)
    {
        auto* Config = NewObject<UQuillstonePasserbyLookAtConfig>();
        Config->PasserbyLookAtParams.bDetectPlayer = Case.bDetectPlayer;
        Config->PasserbyLookAtParams.bDetectAI = Case.bDetectAI;
        // A new target for each case, so no look time or cooldown carries over from the case
        // before.
        FQuillstonePasserbyLookAtTarget Passerby;
        Passerby.PasserbyLookAtConfig = Config;
        Passerby.CandidateActors = {Walker, Player};
        // Three steps of 0.1 s stay below the 1 s after which a target may be dropped, so the
        // choice has to hold through all of them.
        for (int32 Evaluation = 0; Evaluation < 3; ++Evaluation)
        {
            Passerby.Update(Observer, 0.1f);
            EXPECT_EQ(Passerby.Actor.Get(), Case.Expected) << Case.bDetectPlayer << Case.bDetectAI;
            EXPECT_EQ(Passerby.Priority, Case.Expected ? Config->PasserbyLookAtParams.DefaultPriority : Config->PasserbyLookAtParams.NoTargetPriority);
        }
    }

    // Both looked at, one after the other: the gone one gives way to the next at once, the last to nobody.
    auto* Config = NewObject<UQuillstonePasserbyLookAtConfig>();
    Config->PasserbyLookAtParams.bDetectAI = true;
    FQuillstonePasserbyLookAtTarget Passerby;
    Passerby.PasserbyLookAtConfig = Config;
    Passerby.CandidateActors = {Walker, Player};
    Passerby.Update(Observer, 0.1f);
    ASSERT_EQ(Passerby.Actor.Get(), Walker);
    // The walker is still first among the candidates, so the next update has to recognise that it
    // is gone and move on to the player, whose look time starts from 0.
    Walker->MarkAsGarbage();
    Passerby.Update(Observer, 0.1f);
    EXPECT_EQ(Passerby.Actor.Get(), Player);
    EXPECT_EQ(Passerby.LookTime, 0.0f);
    Passerby.RecoverCooldown = 1.0f; // chosen while looking away
    Player->MarkAsGarbage();
    Passerby.Update(Observer, 0.1f);
    EXPECT_EQ(Passerby.Actor.Get(), nullptr);
    // The priority falls in the same update that loses the player, although the cooldown set above
    // is still running.
    EXPECT_EQ(Passerby.Priority, Config->PasserbyLookAtParams.NoTargetPriority);
}

TEST_F(LookAtTargetTest, TargetsCopyAsInstancedStructuresWithTheirKindAndParts)
{
    FInstancedStruct Value;
    FQuillstoneRandomLookAtTarget& Random = Value.InitializeAs<FQuillstoneRandomLookAtTarget>();
    Random.Priority = 4;
    Random.Location = FVector(1, 2, 3);
    Random.Turning.InitializeAs<FQuillstoneLookAtRegularTurning>();
    // Copied before the original is changed. The nested turning part must be copied along as well,
    // or the reset below would empty it in the copy too.
    const FInstancedStruct Copy = Value;
    Value.GetMutable<FQuillstoneRandomLookAtTarget>().Location = FVector(9, 9, 9);
    Value.GetMutable<FQuillstoneLookAtTarget>().Turning.Reset();

    ASSERT_NE(Copy.GetPtr<FQuillstoneStaticLookAtTarget>(), nullptr) << "a random target is a static one";
    // Access by type accepts the stored type and its bases; the actor target is neither, so the
    // answer is null and not a wrongly typed pointer.
    EXPECT_EQ(Copy.GetPtr<FQuillstoneActorLookAtTarget>(), nullptr);
    EXPECT_EQ(Copy.Get<FQuillstoneStaticLookAtTarget>().Location, FVector(1, 2, 3));
    EXPECT_EQ(Copy.Get<FQuillstoneLookAtTarget>().Priority, 4);
    const FQuillstoneLookAtTarget& Base = Copy.Get<FQuillstoneLookAtTarget>();
    EXPECT_NE(Base.Turning.GetPtr<FQuillstoneLookAtTurning>(), nullptr);
    EXPECT_NE(Base.Turning.GetPtr<FQuillstoneLookAtRegularTurning>(), nullptr);
    // Tracking was not set on the original, so the copy has to be empty there as well.
    EXPECT_EQ(Base.Tracking.GetPtr<FQuillstoneLookAtTargetTracking>(), nullptr);

    FQuillstoneLookAtTargetInstance Instance;
    EXPECT_EQ(Instance.LookAtStartTime, -1.0f);
    // The same -1 that the list gives for a refused target, so a fresh instance cannot be mistaken
    // for entry 0.
    EXPECT_EQ(Instance.LookAtTargetHandle, -1);
    EXPECT_FALSE(Instance.LookAtTarget.IsValid());
}

TEST_F(LookAtTargetTest, ConfigsCarryTheirDefaults)
{
    const FQuillstoneLookAtRegularTurnParams& Turn = GetDefault<UQuillstoneLookAtTurnConfig>()->TurnParams;
    // Whole vectors are compared, so a failure prints the complete set. Other tests take their
    // step lengths from these defaults, such as 120 degrees per second, so a change here shifts
    // their worked numbers too.
    EXPECT_EQ(std::vector<float>({Turn.MaxTurnSpeed, Turn.TurnStopAngle, Turn.TurnSpeedBlendInTime, Turn.TurnSpeedBlendOutTime}),
              std::vector<float>({120.0f, 3.0f, 0.2f, 0.2f}));
    const FQuillstoneLookAtTargetTransientTrackingParams& Track = GetDefault<UQuillstoneLookAtTargetTransientTrackingConfig>()->TrackingParams;
    EXPECT_EQ(std::vector<float>({Track.TargetNotInFOVTimeout, Track.TargetInFOVTimeout, Track.LookAtConeAngle, Track.TargetNotInConeTimeout,
                                  Track.TargetInConeTimeout, Track.ObserverMaxSpeed}),
              std::vector<float>({2.0f, 1.0f, 5.0f, 0.5f, 2.0f, 150.0f}));
    // The keep limits enclose the pick limits: yaw 60 around 45, pitch 30 around 15. A point
    // picked at the edge therefore survives a turn of up to 15 degrees before it has to be
    // replaced.
    const FQuillstoneRandomLookAtParams& Random = GetDefault<UQuillstoneRandomLookAtConfig>()->RandomLookAtParams;
    EXPECT_EQ(std::vector<float>({Random.LookAtTargetMinTime, Random.LookAtTargetMaxTime, Random.PickTargetMinRange, Random.PickTargetMaxRange,
                                  Random.PickTargetYawMin, Random.PickTargetYawMax, Random.KeepTargetYawMin, Random.KeepTargetYawMax,
                                  Random.PickTargetPitchMin, Random.PickTargetPitchMax, Random.KeepTargetPitchMin, Random.KeepTargetPitchMax}),
              std::vector<float>({1.25f, 3.75f, 25.0f, 2000.0f, -45.0f, 45.0f, -60.0f, 60.0f, -15.0f, 15.0f, -30.0f, 30.0f}));
    const FQuillstonePasserbyLookAtParams& Passerby = GetDefault<UQuillstonePasserbyLookAtConfig>()->PasserbyLookAtParams;
    // The priorities are integers and are converted so that they fit into the same vector as the
    // times and angles.
    EXPECT_EQ(std::vector<float>({float(Passerby.NoTargetPriority), float(Passerby.DefaultPriority), Passerby.LooseTargetMinTimeout,
                                  Passerby.LooseTargetMaxTimeout, Passerby.RecoverTargetMinTimeout, Passerby.RecoverTargetMaxTimeout,
                                  Passerby.LookAtMaxRange, Passerby.LookAtMinYaw, Passerby.LookAtMaxYaw, Passerby.LookAtMinPitch,
                                  Passerby.LookAtMaxPitch}),
              std::vector<float>({-1.0f, 2.0f, 1.0f, 3.0f, 1.5f, 3.0f, 250.0f, -60.0f, 60.0f, -30.0f, 30.0f}));
    EXPECT_TRUE(Passerby.bDetectPlayer);
    EXPECT_FALSE(Passerby.bDetectAI);
}
