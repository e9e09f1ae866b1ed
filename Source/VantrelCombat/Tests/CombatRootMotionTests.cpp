// The attack's root-motion record alone: the curve override's steps, the pull's distance and the windows' end.
#include "Components/CombatRootMotion.h"

#include <gtest/gtest.h>

// Feeds curve values and distances straight into the record, without an animation or a character.
// AdvanceCurves answers the difference from the values of the previous call, with the forward part
// multiplied by the scale, so calls depend on their order until SetOverride starts over.
// EndWindows clears the switches but keeps the distance.
TEST(CombatRootMotion, TheOverrideStepsByWhatItsCurvesMovedAndANewOverrideStartsFromZero)
{
    FCombatRootMotion Motion;
    Motion.RootMotionScale = 2.0f;
    Motion.SetOverride(true, true, 0.2f, FName("Fwd"), FName("Right"), FName("Alpha"));
    FRootMotionCurveStep Step = Motion.AdvanceCurves(10.0f, 3.0f);
    EXPECT_FLOAT_EQ(Step.Forward, 20.0f) << "forward is scaled";
    EXPECT_FLOAT_EQ(Step.Right, 3.0f) << "right is not";
    // Forward moved from 10 to 12, so the step is 2 * 2.0 = 4; right went from 3 to 2, a step of
    // -1.
    Step = Motion.AdvanceCurves(12.0f, 2.0f);
    EXPECT_FLOAT_EQ(Step.Forward, 4.0f);
    EXPECT_FLOAT_EQ(Step.Right, -1.0f);
    Step = Motion.AdvanceCurves(11.0f, 2.0f);
    EXPECT_LT(Step.Forward, 0.0f) << "a curve running back steps back";

    Motion.SetOverride(true, false, 0.0f, FName("Fwd"), FName("Right"), FName("Alpha"));
    // Counted from the last value of 11, this step would be (5 - 11) * 2 = -12.
    EXPECT_FLOAT_EQ(Motion.AdvanceCurves(5.0f, 1.0f).Forward, 10.0f) << "from 0 again";
}

TEST(CombatRootMotion, ThePullWorksOnlyBeyondItsDistanceAndTheWindowsEndTurnsEverythingOff)
{
    FCombatRootMotion Motion;
    EXPECT_FALSE(Motion.PullsAt(1000.0)) << "no pull asked";
    Motion.bAddAdditionalRootMotionSpeed = true;
    Motion.DesiredRootMotionDistance = 150.0f;
    EXPECT_FALSE(Motion.PullsAt(150.0)) << "at the distance";
    EXPECT_TRUE(Motion.PullsAt(150.5));

    Motion.bRootMotionScalingEnabled = true;
    Motion.SetOverride(true, true, 0.3f, FName("Fwd"), FName("Right"), FName("Alpha"));
    Motion.EndWindows();
    EXPECT_FALSE(Motion.bRootMotionScalingEnabled);
    EXPECT_FALSE(Motion.bOverrideAnimRootMotion);
    EXPECT_FALSE(Motion.PullsAt(1000.0));
    EXPECT_FLOAT_EQ(Motion.DesiredRootMotionDistance, 150.0f) << "the settings stay for the next window";
}
