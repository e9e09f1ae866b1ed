/*
 * Drives a timeline component by hand, without a world: positions are set directly or advanced
 * through TickComponent, and lambdas record the update and finish calls. Setting a position is
 * kept apart from playing. It is clamped and may fire the update, but only reaching the end during
 * play finishes the timeline.
 */
#include "Content/Curves.h"
#include "Framework/TimelineComponent.h"
#include "Object/Object.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

TEST(TimelineComponent, SettingThePositionClampsItAndFiresTheUpdateOnlyWhenAsked)
{
    auto* Curve = NewObject<UCurveFloat>(GetTransientPackage());
    Curve->FloatCurve.AddKey(0.0f, 0.0f);
    Curve->FloatCurve.AddKey(2.0f, 10.0f);
    auto* Timeline = NewObject<UTimelineComponent>(GetTransientPackage());
    std::vector<float> Updates;
    int32 Finished = 0;
    Timeline->AddInterpFloat(Curve, TDelegate<void(float)>::CreateLambda([&](float Value) { Updates.push_back(Value); }));
    Timeline->SetTimelineFinishedFunc(TDelegate<void()>::CreateLambda([&] { ++Finished; }));
    Timeline->SetTimelineLength(2.0f);

    Timeline->SetPlaybackPosition(1.0f, false);
    EXPECT_EQ(Timeline->GetPlaybackPosition(), 1.0f);
    EXPECT_TRUE(Updates.empty());
    Timeline->SetPlaybackPosition(5.0f, true);
    EXPECT_EQ(Timeline->GetPlaybackPosition(), 2.0f) << "clamped to the length";
    Timeline->SetPlaybackPosition(-1.0f, true);
    EXPECT_EQ(Timeline->GetPlaybackPosition(), 0.0f);
    Timeline->SetPlaybackPosition(std::numeric_limits<float>::quiet_NaN(), false);
    EXPECT_EQ(Timeline->GetPlaybackPosition(), 0.0f) << "a position that is no number starts over";
    // Only the two calls that asked for updates appear. The curve is read at the clamped
    // positions, 2 and 0, which gives 10 and 0.
    EXPECT_EQ(Updates, (std::vector<float>{10.0f, 0.0f}));
    EXPECT_EQ(Finished, 0) << "moving the position never finishes the timeline";
    EXPECT_FALSE(Timeline->IsPlaying());
}

TEST(TimelineComponent, PlayRunsOnFromALeadInBeforeTheStartToTheCurvesLastKey)
{
    auto* Curve = NewObject<UCurveFloat>(GetTransientPackage());
    Curve->FloatCurve.AddKey(0.0f, 0.0f);
    Curve->FloatCurve.AddKey(0.5f, 1.0f);
    auto* Timeline = NewObject<UTimelineComponent>(GetTransientPackage());
    std::vector<float> Positions;
    int32 Finished = 0;
    Timeline->AddInterpFloat(Curve, TDelegate<void(float)>::CreateLambda([&](float) { Positions.push_back(Timeline->GetPlaybackPosition()); }));
    Timeline->SetTimelineFinishedFunc(TDelegate<void()>::CreateLambda([&] { ++Finished; }));
    Timeline->SetTimelineLengthFromCurve();
    EXPECT_EQ(Timeline->GetTimelineLength(), 0.5f);

    // The third argument permits a position before the start; without it the first test's -1 was
    // clamped to 0.
    Timeline->SetPlaybackPosition(-0.25f, false, true);
    EXPECT_EQ(Timeline->GetPlaybackPosition(), -0.25f);
    Timeline->Play();
    // Three steps of 0.25 from -0.25 give 0, 0.25 and 0.5. These are exact in binary, so the
    // floats can be compared for equality.
    for (int32 Step = 0; Step < 3; ++Step)
        Timeline->TickComponent(0.25f, ELevelTick::LEVELTICK_All);
    EXPECT_EQ(Positions, (std::vector<float>{0.0f, 0.25f, 0.5f}));
    EXPECT_EQ(Finished, 1);

    // After a null curve is added, the earlier curve's last key at 0.5 no longer gives the length.
    Timeline->AddInterpFloat(nullptr, {});
    Timeline->SetTimelineLengthFromCurve();
    EXPECT_EQ(Timeline->GetTimelineLength(), 0.0f) << "no curve, no length";
}
