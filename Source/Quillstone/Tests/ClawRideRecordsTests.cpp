// The claw ride's wall record on its own, without a world: one frame of sliding under each input.
#include "Characters/Components/QSCharacterClawRideComponent.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

namespace
{
// A wall facing -X that the ride slides straight down; across it (the normal crossed with the slide) is -Y.
FClawRideWall ClawRideTestWall(float SpeedFactor)
{
    // The normal (-1, 0, 0) crossed with the slide (0, 0, -1) gives (0, -1, 0). Swapping the
    // operands would turn the steering round.
    FClawRideWall Wall;
    Wall.WallNormal = FVector(-1, 0, 0);
    Wall.SlideDirection = FVector(0, 0, -1);
    Wall.RidePoint = FVector(0, 0, 1000);
    Wall.SpeedFactor = SpeedFactor;
    return Wall;
}

// In order: 2 seconds to reach full speed, 4 seconds to lose it, 800 down the slide and 400 across
// it.
constexpr FClawRideSlideSpeeds ClawRideTestSpeeds{2.0f, 4.0f, 800.0f, 400.0f};
} // namespace

TEST(ClawRideWallTest, HoldingTheRideSpeedsUpAndLettingGoSlowsDownWithinNoneAndFull)
{
    struct FCase
    {
        const char* Name;
        float Start;
        bool bHeld;
        float Delta;
        float Expected;
    };
    // Held for 0.5 of 2 seconds adds 0.25, and let go for 1 of 4 seconds takes 0.25 away. From 0.9
    // the sum would be 1.15 and from 0.1 it would be -0.15, so those two cases stop at 1 and 0.
    const FCase Cases[] = {
        {"held speeds up over the time to accelerate", 0.0f, true, 0.5f, 0.25f},
        {"held stops at full", 0.9f, true, 0.5f, 1.0f},
        {"let go slows over the time to decelerate", 1.0f, false, 1.0f, 0.75f},
        {"let go stops at none", 0.1f, false, 1.0f, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        FClawRideWall Wall = ClawRideTestWall(Case.Start);
        // No direction is given, so the held flag alone changes the factor.
        Wall.Slide(FVector(), Case.bHeld, Case.Delta, ClawRideTestSpeeds);
        EXPECT_FLOAT_EQ(Wall.SpeedFactor, Case.Expected) << Case.Name;
    }
}

TEST(ClawRideWallTest, TheInputSteersAcrossTheWallAndTheRidePointFollowsTheVelocity)
{
    FClawRideWall Wall = ClawRideTestWall(0.5f);
    EXPECT_EQ(Wall.Across(), FVector(0, -1, 0));
    // Against the across direction and a little up the wall; the part into the wall is dropped.
    Wall.Slide(FVector(0.3, 1.0, 0.5), true, 0.5f, ClawRideTestSpeeds);
    // X is the input along the across direction, 1.0 * -1 = -1, and Y is the input along the
    // slide, 0.5 * -1 = -0.5. The 0.3 along the normal appears in neither.
    EXPECT_EQ(Wall.RideInput, FVector(-1.0, -0.5, 0.0));
    ASSERT_FLOAT_EQ(Wall.SpeedFactor, 0.75f);
    // The factor rises from 0.5 to 0.75 before the velocity is worked out. Across: -1 * -1 * 400 *
    // 0.75 = 300. Down: 800 * 0.75 = 600, which the upward input does not reduce.
    EXPECT_EQ(Wall.RideVelocity, FVector(0.0, 300.0, -600.0)) << "the full speeds scaled by the speed factor";
    // Half a second at that velocity moves the point by (0, 150, -300) from its start at 1000.
    EXPECT_EQ(Wall.RidePoint, FVector(0.0, 150.0, 700.0));
}

TEST(ClawRideWallTest, AtNoSpeedTheRideHoldsStill)
{
    FClawRideWall Wall = ClawRideTestWall(0.0f);
    // The steering speed is scaled by the same factor, so a full sideways input moves nothing at
    // 0.
    Wall.Slide(FVector(0, 1, 0), false, 0.5f, ClawRideTestSpeeds);
    EXPECT_EQ(Wall.RideVelocity, FVector());
    EXPECT_EQ(Wall.RidePoint, FVector(0, 0, 1000));
    FClawRideWall Degenerate;
    // The cross product of parallel vectors is zero, so such a wall gives no steering instead of
    // an invalid direction.
    Degenerate.WallNormal = Degenerate.SlideDirection = FVector(0, 0, -1);
    EXPECT_EQ(Degenerate.Across(), FVector()) << "a slide along the normal has no across";
}

TEST(ClawRideRecordsTest, ARideBeforeItsFirstStartOffersNothingShowsNoPromptAndLinksNoLayers)
{
    const FClawRideAvailability Availability;
    EXPECT_FALSE(Availability.bAvailable || Availability.bCanStartClawRide || Availability.bInstantStartRequested);
    const FClawRideMontageWatch Watch;
    EXPECT_EQ(Watch.MontageInstanceId, -1);
    EXPECT_EQ(Watch.TransitionMontage, nullptr);
    const FClawRideFeedback Feedback;
    EXPECT_EQ(Feedback.PromptState, EClawRidePromptState::NoPrompt);
    EXPECT_EQ(Feedback.LinkedLayersHandle, -1);
    EXPECT_FALSE(Feedback.bSlideFeedbackOn);
}

TEST(ClawRideRecordsTest, TheEventsCannotBeCopiedAndATransitionEndReachesItsListenerWithBothFlags)
{
    // Checked when compiling, so making the events copyable breaks the build and not a running
    // game.
    static_assert(!std::is_copy_constructible_v<FClawRideEvents> && !std::is_copy_assignable_v<FClawRideEvents>,
                  "a copy would carry the subscriptions to another character");
    FClawRideEvents Events;
    std::vector<std::pair<bool, bool>> Ends;
    const FDelegateHandle Handle = Events.OnTransitionEnd.AddLambda([&Ends](bool bInterrupted, bool bRiding) { Ends.push_back({bInterrupted, bRiding}); });
    // The two flags differ, so a listener that received them in the wrong order would record
    // (true, false).
    Events.OnTransitionEnd.Broadcast(false, true);
    Events.OnTransitionEnd.Remove(Handle);
    // Sent after the removal. The expected list of one pair shows that it was not heard.
    Events.OnTransitionEnd.Broadcast(true, false);
    EXPECT_EQ(Ends, (std::vector<std::pair<bool, bool>>{{false, true}})) << "(interrupted, riding), heard until removed";
}
