// The movement's rules on plain values: input shaping and its flick guard, the facing's yaw rate and step, the
// look-at modes, the ground probe's fall, landing and slide decisions, and the hands' IK switches.
#include "Character/OstraHandIK.h"
#include "Character/OstraMovementRules.h"
#include "OstraCharacterMovement.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
// The yaw rates under test are in radians per second while the tables and angles are in degrees.
// It is a float so that expected values round like the results.
constexpr float RadiansPerDegree = std::numbers::pi_v<float> / 180.0f;
} // namespace

TEST(MovementRulesTest, InputShapingKeepsTheLastAngleWithoutInputAndReadsAFlickThroughTheCentreAsOneFrameOfNone)
{
    struct FCase
    {
        const char* Name;
        FVector Input;
        // The size and angle of the frame before; the flick guard and both deltas are worked out
        // against them.
        float PreviousSize;
        float PreviousAngle;
        // Negative means no override. From 0 up it replaces the stick's size, so 0 turns a held
        // stick into no input and 0.7 gives input with no stick at all.
        float Override;
        float Size;
        float Angle;
        // The short way round with its sign: from 170 to -170 is 20, not -340.
        float AngleDelta;
        bool bHasInput;
        // A flick needs a reversal and a size that falls or rises by less than a half. From 0.6 to
        // 0.9 is a flick; from 0.4 to 0.95, or from rest to 1, is a real new direction.
        bool bFlick;
    };
    // In the wrapping case the input (-1, -0.176327) points 10 degrees past straight back, which
    // is -170. Its size is sqrt(1 + 0.0311) = 1.015427, so sizes above 1 are not cut.
    const FCase Cases[] = {
        {"no input keeps the last angle", FVector(), 1.0f, 30.0f, -1.0f, 0.0f, 30.0f, 0.0f, false, false},
        {"a half forward", FVector(0.5, 0.0, 0.0), 0.0f, 0.0f, -1.0f, 0.5f, 0.0f, 0.0f, true, false},
        {"the turn across the back wraps", FVector(-1.0, -0.176327, 0.0), 1.0f, 170.0f, -1.0f, 1.015427f, -170.0f, 20.0f, true, false},
        {"reversing while the size falls", FVector(-0.8, 0.0, 0.0), 1.0f, 0.0f, -1.0f, 0.8f, 180.0f, 180.0f, true, true},
        {"reversing from rest", FVector(-1.0, 0.0, 0.0), 0.0f, 0.0f, -1.0f, 1.0f, 180.0f, 180.0f, true, false},
        {"reversing with a rise under a half", FVector(-0.9, 0.0, 0.0), 0.6f, 0.0f, -1.0f, 0.9f, 180.0f, 180.0f, true, true},
        {"reversing with a rise of a half", FVector(-0.95, 0.0, 0.0), 0.4f, 0.0f, -1.0f, 0.95f, 180.0f, 180.0f, true, false},
        {"a turn of 90 is no flick", FVector(0.0, 0.5, 0.0), 1.0f, 0.0f, -1.0f, 0.5f, 90.0f, 90.0f, true, false},
        {"a quarter turn of a full stick is taken at once", FVector(0.0, 1.0, 0.0), 1.0f, 0.0f, -1.0f, 1.0f, 90.0f, 90.0f, true, false},
        {"the override gives input without a stick", FVector(), 0.0f, 45.0f, 0.7f, 0.7f, 45.0f, 0.0f, true, false},
        {"an override of 0 stops a held stick", FVector(0.0, 1.0, 0.0), 1.0f, 90.0f, 0.0f, 0.0f, 90.0f, 0.0f, false, false},
    };
    for (const FCase& Case : Cases)
    {
        // Shape gets the previous frame as arguments and keeps nothing itself, so the cases can
        // run in any order.
        const FOstraShapedInput Shaped = OstraInputShaping::Shape(Case.Input, Case.PreviousSize, Case.PreviousAngle, Case.Override);
        EXPECT_NEAR(Shaped.Size, Case.Size, 1e-5f) << Case.Name;
        EXPECT_NEAR(Shaped.Angle, Case.Angle, 1e-3f) << Case.Name;
        EXPECT_NEAR(Shaped.AngleDelta, Case.AngleDelta, 1e-3f) << Case.Name;
        // Measured on the size after the override: an override of 0.7 from rest gives a rise of
        // 0.7.
        EXPECT_NEAR(Shaped.SizeDelta, Case.Size - Case.PreviousSize, 1e-5f) << Case.Name;
        EXPECT_EQ(Shaped.bHasInput, Case.bHasInput) << Case.Name;
        EXPECT_EQ(Shaped.bFlickThroughCentre, Case.bFlick) << Case.Name;
        // Direction follows the raw stick and ignores the override. It stays a unit vector when an
        // override of 0 stops the input, and stays zero when an override gives input without a
        // stick.
        EXPECT_NEAR(Shaped.Direction.Size(), Case.Input.IsZero() ? 0.0 : 1.0, 1e-6) << Case.Name << ": the stick's own direction";
    }
}

TEST(MovementRulesTest, TheTurnRateBlendsTheRootYawSpeedWithTheProfilesRateAndIsCutToTheRemainingTurn)
{
    // The profile's 90 deg/s toward a left turn, the animation's 30 deg/s at scale 2, half and half, in combat at 1.5.
    EXPECT_FLOAT_EQ(OstraRotationRules::TurnYawRate(-40.0f, 90.0f, 30.0f, 0.0f, 2.0f, 1.0f), -90.0f * RadiansPerDegree);
    // At full weight the animation's rate counts alone, 30 * 2 = 60. It keeps its own sign,
    // although the remaining turn of -40 goes the other way.
    EXPECT_FLOAT_EQ(OstraRotationRules::TurnYawRate(-40.0f, 90.0f, 30.0f, 1.0f, 2.0f, 1.0f), 60.0f * RadiansPerDegree);
    // Half of 60 plus half of 90 is 75 degrees per second; the combat scale of 1.5 applies to the
    // whole blend and gives 112.5.
    EXPECT_NEAR(OstraRotationRules::TurnYawRate(40.0f, 90.0f, 30.0f, 0.5f, 2.0f, 1.5f), 1.5f * (30.0f + 45.0f) * RadiansPerDegree, 1e-6f);
    EXPECT_EQ(OstraRotationRules::TurnYawRate(0.0f, 90.0f, 0.0f, 0.0f, 1.0f, 1.0f), 0.0f) << "no turn left, no rate";

    // Half a second at this rate covers 45 degrees. With 10 left the rate drops to 10 / 0.5 = 20
    // degrees per second; with 60 left it passes unchanged.
    const float Rate = 90.0f * RadiansPerDegree;
    EXPECT_NEAR(OstraRotationRules::LimitYawRateToRemainingTurn(Rate, 10.0f, 0.5f), 20.0f * RadiansPerDegree, 1e-6f) << "45 degrees cut to 10";
    // The remaining turn acts as a size here and the result keeps the sign of the rate.
    EXPECT_NEAR(OstraRotationRules::LimitYawRateToRemainingTurn(-Rate, 10.0f, 0.5f), -20.0f * RadiansPerDegree, 1e-6f);
    EXPECT_NEAR(OstraRotationRules::LimitYawRateToRemainingTurn(Rate, 60.0f, 0.5f), Rate, 1e-6f) << "within the turn";
    // A step of no time must give 0 rather than divide by it.
    EXPECT_EQ(OstraRotationRules::LimitYawRateToRemainingTurn(Rate, 60.0f, 0.0f), 0.0f);
}

TEST(MovementRulesTest, TheFacingStepsWithinTheAimWhileItMayOvershootElseWithinTheTurnOrLeavesItToTheEngine)
{
    using EMode = EOstraRotationSyncMode;
    // Over half a second this is a step of 90 degrees, well beyond every limit below, so the limit
    // decides the result.
    const float Rate = 180.0f * RadiansPerDegree;
    // May overshoot: the step is held to the size of the aim yaw, 20, and takes its sign from the
    // rate, not from the aim's -20.
    EXPECT_NEAR(*OstraRotationRules::FacingYawStep(0.5f, Rate, true, -20.0f, 5.0f, EMode::AnimDriven), 20.0, 1e-4);
    // May not overshoot: the remaining turn of 5 is the limit, and the aim yaw of 20 plays no
    // part.
    EXPECT_NEAR(*OstraRotationRules::FacingYawStep(0.5f, -Rate, false, 20.0f, 5.0f, EMode::AnimDriven), -5.0, 1e-4);
    // 180 * 0.01 = 1.8 degrees, inside the turn of 5, so nothing is cut.
    EXPECT_NEAR(*OstraRotationRules::FacingYawStep(0.01f, Rate, false, 0.0f, 5.0f, EMode::AnimDriven), 1.8, 1e-4);
    // An empty result differs from a step of 0: it tells the caller that the engine's own rotation
    // applies.
    EXPECT_FALSE(OstraRotationRules::FacingYawStep(0.5f, Rate, false, 20.0f, 5.0f, EMode::None).has_value());

    FOstraLocomotionAnimTransitionRules StopWithTurn;
    StopWithTurn.bEnableStopWithTurnTransitions = true;
    // A copy that keeps the stop-with-turn switch on, so the last check shows that disabling stops
    // outweighs it.
    FOstraLocomotionAnimTransitionRules StopsDisabled = StopWithTurn;
    StopsDisabled.bDisableStopTransitions = true;
    EXPECT_TRUE(OstraRotationRules::MayTurnOvershoot(0.0f, 0.0f, 0.0f, nullptr, 0.0f)) << "standing without input";
    EXPECT_FALSE(OstraRotationRules::MayTurnOvershoot(0.0f, 0.0f, 30.0f, nullptr, 0.0f)) << "a turn in place";
    EXPECT_FALSE(OstraRotationRules::MayTurnOvershoot(100.0f, 1.0f, 0.0f, nullptr, 1.0f)) << "moving, no rules pushed";
    // While moving, three things have to hold together: rules are pushed, they allow a stop with a
    // turn, and the stop has some weight. The checks around this one take them away one at a time.
    EXPECT_TRUE(OstraRotationRules::MayTurnOvershoot(100.0f, 1.0f, 0.0f, &StopWithTurn, 0.5f));
    EXPECT_FALSE(OstraRotationRules::MayTurnOvershoot(100.0f, 1.0f, 0.0f, &StopWithTurn, 0.0f)) << "not in the stop";
    EXPECT_FALSE(OstraRotationRules::MayTurnOvershoot(100.0f, 1.0f, 0.0f, &StopsDisabled, 0.5f));
}

TEST(MovementRulesTest, TheGroundProbeDecidesFallsLandingsAndSlidesFromItsFloorAndTheTraversalsAnswers)
{
    // Takes the plain fields in table order. bForceWalkable is last with a default because a
    // single case sets it.
    const auto Probe = [](bool bHit, float Distance, bool bFlat, bool bEdge, bool bSlope, bool bForceWalkable = false) {
        FOstraGroundProbe P;
        P.bHit = bHit;
        P.Distance = Distance;
        P.bFlat = bFlat;
        P.bEdge = bEdge;
        P.bSlope = bSlope;
        P.bForceWalkable = bForceWalkable;
        return P;
    };
    struct FCase
    {
        const char* Name;
        FOstraGroundProbe Probe;
        bool bFalls;        // a 45 step, the traversal making a missing floor fall
        bool bLands;        // no ledge landing allowed
        bool bLandsOnLedge; // ledge landing allowed
        bool bSlope;        // on the land mode
        bool bEdge;         // on the land mode, no ledge landing
        bool bJumps;
    };
    // Reach goes a little past the step height of 45, so 46 holds and 47 falls. Landing is
    // stricter: the floor at 46 keeps a walker but does not take a landing. A slope can be landed
    // on but not jumped from.
    const FCase Cases[] = {
        {"flat floor under the feet", Probe(true, 1.0f, true, false, false), false, true, true, false, false, true},
        {"flat floor within the step", Probe(true, 46.0f, true, false, false), false, false, false, false, false, true},
        {"flat floor beyond the step", Probe(true, 47.0f, true, false, false), true, false, false, false, false, true},
        {"an edge", Probe(true, 0.0f, false, true, false), false, false, true, false, true, false},
        {"a slope", Probe(true, 0.0f, false, false, true), false, true, true, true, false, false},
        {"an edge the traversal makes walkable", Probe(true, 0.0f, false, true, false, true), false, true, true, false, false, true},
        {"a hit without a floor", Probe(true, 0.0f, false, false, false), true, false, false, true, false, false},
        {"nothing below", Probe(false, 0.0f, true, false, false), true, false, false, true, false, false},
    };
    for (const FCase& Case : Cases)
    {
        const FOstraGroundProbe& P = Case.Probe;
        // True is the traversal's answer that a missing floor means a fall. The calls after the
        // loop pass false, where a hit within reach is enough to hold the character.
        EXPECT_EQ(P.ShouldFall(45.0f, true), Case.bFalls) << Case.Name;
        EXPECT_EQ(P.AllowsLanding(false), Case.bLands) << Case.Name;
        // Allowing a ledge landing changes the answer for the plain edge alone; the other rows
        // expect the same in both columns.
        EXPECT_EQ(P.AllowsLanding(true), Case.bLandsOnLedge) << Case.Name;
        // On the land mode a missing floor slides just as a slope does, which is why the last two
        // rows expect true. The last row also sets bFlat without a hit: the flag must count for
        // nothing then.
        EXPECT_EQ(P.SlidesOnSlope(true), Case.bSlope) << Case.Name;
        EXPECT_FALSE(P.SlidesOnSlope(false)) << Case.Name << ": off the land mode";
        // Making an edge walkable clears its slide and allows landing and jumping, as on flat
        // floor.
        EXPECT_EQ(P.SlidesOffEdge(true, false), Case.bEdge) << Case.Name;
        EXPECT_FALSE(P.SlidesOffEdge(true, true)) << Case.Name << ": ledge landing allowed";
        EXPECT_EQ(P.AllowsJump(false), Case.bJumps) << Case.Name;
        EXPECT_FALSE(P.AllowsJump(true)) << Case.Name << ": the traversal blocks the jump";
    }
    // A missing floor holds a character the traversal does not make fall, within the step.
    EXPECT_FALSE(Probe(true, 0.0f, false, false, false).ShouldFall(45.0f, false));
    // Without a hit the distance of 0 means nothing and must not pass for ground under the feet.
    EXPECT_TRUE(Probe(false, 0.0f, false, false, false).ShouldFall(45.0f, false)) << "but nothing below is out of reach";
    // Near the ground, off the land mode, an edge still slides.
    EXPECT_TRUE(Probe(true, 2.0f, false, true, false).SlidesOffEdge(false, false));
    // Off the land mode the edge has to be close: 2.0 still slides and 2.4 no longer does.
    EXPECT_FALSE(Probe(true, 2.4f, false, true, false).SlidesOffEdge(false, false));
}

TEST(MovementRulesTest, TheLookAtModeKeepsFacingForADirectionElseTakesTheOwnTheProfilesOrClampsForTargets)
{
    FOstraCharacterMovementConfig Clamping;
    Clamping.LookAtMode = EOstraLookAtMode::ClampToFOV;
    // Left at its defaults, so its look-at mode is None and the choice passes on to the targets.
    const FOstraCharacterMovementConfig Unset;
    struct FCase
    {
        const char* Name;
        EOstraRotationMode Rotation;
        EOstraLookAtMode Own;
        const FOstraCharacterMovementConfig* Config;
        bool bHasTargets;
        EOstraLookAtMode Expected;
        // How often the targets may be asked for. The query has to stay lazy: 0 wherever an
        // earlier rule has already decided, and 1 at the end of the chain.
        int32 TargetQuestions;
    };
    // The rows follow the order of precedence. The upper ones also fill in the lower sources, so a
    // rule applied out of turn would give a different mode.
    const FCase Cases[] = {
        {"facing a direction keeps facing whatever the stack", EOstraRotationMode::FaceDirection, EOstraLookAtMode::OnlyInFOV, &Clamping, true,
         EOstraLookAtMode::KeepFacing, 0},
        {"the own mode first", EOstraRotationMode::FaceVelocity, EOstraLookAtMode::KeepInFOV, &Clamping, true, EOstraLookAtMode::KeepInFOV, 0},
        {"then the profile's", EOstraRotationMode::FaceVelocity, EOstraLookAtMode::None, &Clamping, false, EOstraLookAtMode::ClampToFOV, 0},
        {"then targets clamp", EOstraRotationMode::FaceVelocity, EOstraLookAtMode::None, &Unset, true, EOstraLookAtMode::ClampToFOV, 1},
        {"without a profile too", EOstraRotationMode::FaceVelocity, EOstraLookAtMode::None, nullptr, true, EOstraLookAtMode::ClampToFOV, 1},
        {"no targets: none", EOstraRotationMode::FaceVelocity, EOstraLookAtMode::None, &Unset, false, EOstraLookAtMode::None, 1},
    };
    for (const FCase& Case : Cases)
    {
        int32 Questions = 0;
        // Counts its calls, which the returned mode alone would not reveal.
        const auto HasTargets = [&] {
            ++Questions;
            return Case.bHasTargets;
        };
        EXPECT_EQ(OstraLookAtRules::EffectiveMode(Case.Rotation, Case.Own, Case.Config, HasTargets), Case.Expected) << Case.Name;
        EXPECT_EQ(Questions, Case.TargetQuestions) << Case.Name;
    }
    // The callback itself may be null, and that has to read as no targets instead of being called.
    EXPECT_EQ(OstraLookAtRules::EffectiveMode(EOstraRotationMode::FaceVelocity, EOstraLookAtMode::None, nullptr, nullptr), EOstraLookAtMode::None)
        << "a pawn that is no locomotion character has no targets";
}

TEST(MovementRulesTest, TheLookAtModesActOnTheLookAndTheTurnInPlaceAtTheProfilesLimits)
{
    // The aim range is 90 degrees, the facing offset 45; the last frame looked at 30.
    FOstraCharacterMovementConfig Config;
    Config.AimYawMax = 90.0f;
    Config.TurnInPlaceYawOffset = 45.0f;
    // Zero means opposite things for the two limits: with a range of 0 no yaw is in view, with an
    // offset of 0 every yaw counts as faced.
    FOstraCharacterMovementConfig NoLimits;
    NoLimits.AimYawMax = 0.0f;
    NoLimits.TurnInPlaceYawOffset = 0.0f;
    constexpr EOstraRotationMode Velocity = EOstraRotationMode::FaceVelocity;
    constexpr EOstraRotationMode Direction = EOstraRotationMode::FaceDirection;
    struct FCase
    {
        const char* Name;
        EOstraLookAtMode Mode;
        EOstraRotationMode Rotation;
        const FOstraCharacterMovementConfig* Config;
        // Input or speed alone is enough to count as moving. The facing cases use input with no
        // speed, the view cases speed with no input.
        float InputSize;
        float Speed;
        float AimYaw;
        float ExpectedYaw;
        // The full angle to the target, not the part beyond the limit: 120 with an offset of 45
        // gives 120, not 75.
        float ExpectedTurn;
        bool bInFOV;
        bool bFacing;
    };
    // View and facing are strict, so a yaw of exactly 90 or 45 is outside, yet ClampToFOV still
    // follows at exactly 90. Give no case an aim yaw of 0: the pitch check below reads an expected
    // yaw of 0 as looking ahead.
    const FCase Cases[] = {
        {"without a profile everything is in view and faced", EOstraLookAtMode::OnlyInFOV, Velocity, nullptr, 0, 0, 170, 170, 0, true, true},
        {"a range of 0 holds nothing, an offset of 0 everything", EOstraLookAtMode::None, Velocity, &NoLimits, 0, 0, 5, 5, 0, false, true},
        {"the range's edge is outside it", EOstraLookAtMode::None, Velocity, &Config, 0, 0, -90, -90, 0, false, false},
        {"the offset's edge is outside it", EOstraLookAtMode::None, Velocity, &Config, 0, 0, 45, 45, 0, true, false},
        {"only in view, outside: looks ahead", EOstraLookAtMode::OnlyInFOV, Velocity, &Config, 0, 0, 120, 0, 0, false, false},
        {"only in view, inside", EOstraLookAtMode::OnlyInFOV, Velocity, &Config, 0, 0, 60, 60, 0, true, false},
        {"clamped outside: keeps the last look", EOstraLookAtMode::ClampToFOV, Velocity, &Config, 0, 0, 120, 30, 0, false, false},
        {"clamped at the edge: follows", EOstraLookAtMode::ClampToFOV, Velocity, &Config, 0, 0, 90, 90, 0, false, false},
        {"keep facing a direction: turns beyond the offset", EOstraLookAtMode::KeepFacing, Direction, &Config, 1, 0, 120, 120, 120, false, false},
        {"keep facing a direction: not within it", EOstraLookAtMode::KeepFacing, Direction, &Config, 1, 0, 40, 40, 0, true, true},
        {"keep facing, standing: turns in place", EOstraLookAtMode::KeepFacing, Velocity, &Config, 0, 0, 60, 60, 60, true, false},
        {"keep facing, moving in view: looks", EOstraLookAtMode::KeepFacing, Velocity, &Config, 1, 0, 60, 60, 0, true, false},
        {"keep facing, moving out of view: looks ahead", EOstraLookAtMode::KeepFacing, Velocity, &Config, 1, 0, 120, 0, 0, false, false},
        {"keep in view, facing a direction: turns outside it", EOstraLookAtMode::KeepInFOV, Direction, &Config, 0, 200, 100, 100, 100, false, false},
        {"keep in view, standing: turns in place", EOstraLookAtMode::KeepInFOV, Velocity, &Config, 0, 0, 100, 100, 100, false, false},
        {"keep in view, moving: looks outside instead of turning", EOstraLookAtMode::KeepInFOV, Velocity, &Config, 0, 200, 150, 150, 0, false, false},
        {"keep in view, inside: no turn", EOstraLookAtMode::KeepInFOV, Velocity, &Config, 0, 0, 60, 60, 0, true, false},
    };
    for (const FCase& Case : Cases)
    {
        // The aim pitch of -20 and the last look of 30 are the same for every case. A result of 30
        // therefore means that the last look was held.
        const FOstraLookAt LookAt =
            OstraLookAtRules::Resolve(Case.Mode, Case.Rotation, Case.Config, Case.AimYaw, -20.0f, 30.0f, Case.InputSize, Case.Speed);
        EXPECT_FLOAT_EQ(LookAt.Yaw, Case.ExpectedYaw) << Case.Name;
        // Looking ahead levels the pitch too.
        EXPECT_FLOAT_EQ(LookAt.Pitch, Case.ExpectedYaw == 0.0f ? 0.0f : -20.0f) << Case.Name;
        EXPECT_FLOAT_EQ(LookAt.TurnInPlaceAngle, Case.ExpectedTurn) << Case.Name;
        // Both flags describe the aim yaw as it came in, not the resolved look: an aim of 120 that
        // is turned into a look ahead at 0 is still out of view.
        EXPECT_EQ(LookAt.bTargetInFOV, Case.bInFOV) << Case.Name;
        EXPECT_EQ(LookAt.bIsFacingTarget, Case.bFacing) << Case.Name;
    }
}

TEST(MovementRulesTest, AHandTakesItsTargetWhenSwitchedOnKeepsItWhenSwitchedOffAndEitherHandMeansHandIK)
{
    FOstraHandIK Hands;
    // The result is the state of hand IK as a whole after the call, not of the hand that was
    // switched.
    EXPECT_TRUE(Hands.UseHand(true, FVector(1, 2, 3), FRotator(10, 20, 30), true));
    EXPECT_TRUE(Hands.bUseRightHand);
    EXPECT_FALSE(Hands.bUseLeftHand);
    EXPECT_EQ(Hands.HandRightIKLocation, FVector(1, 2, 3));
    EXPECT_EQ(Hands.HandLeftIKLocation, FVector()) << "the other hand is untouched";
    EXPECT_TRUE(Hands.UseHand(true, FVector(4, 5, 6), FRotator(), false));
    // The right hand goes off here while the left, switched on in the line above, stays on, so the
    // result is still true. The target of 9s must be ignored, because it comes with a switch-off.
    EXPECT_TRUE(Hands.UseHand(false, FVector(9, 9, 9), FRotator(9, 9, 9), true)) << "the left hand still uses its target";
    EXPECT_EQ(Hands.HandRightIKLocation, FVector(1, 2, 3)) << "switching off keeps the last target";
    EXPECT_EQ(Hands.HandRightIKRotation, FRotator(10, 20, 30));
    // The second hand goes off and no user is left, so the common switch drops as well.
    EXPECT_FALSE(Hands.UseHand(false, FVector(), FRotator(), false));
    EXPECT_FALSE(Hands.bUseHandIK);
    Hands.SetHandTarget(FVector(7, 8, 9), FRotator(1, 2, 3), true);
    EXPECT_EQ(Hands.HandLeftIKLocation, FVector(7, 8, 9)) << "a target moves while its hand is off";
    EXPECT_FALSE(Hands.bUseLeftHand);
}
