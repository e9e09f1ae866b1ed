/*
 * Ticks a plain timeline by hand and records what its one named track reports, first with a rising
 * curve and then with a flat one swapped in under the same name.
 */
#include "Content/Curves.h"
#include "Framework/Timeline.h"
#include "Object/Object.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Timeline, NamedTracksFollowTheirCurvesAtThePlayRateUntilTheLastKey)
{
    auto* Ramp = NewObject<UCurveFloat>(GetTransientPackage());
    Ramp->FloatCurve.AddKey(0.0f, 0.0f);
    Ramp->FloatCurve.AddKey(1.0f, 10.0f);
    auto* Flat = NewObject<UCurveFloat>(GetTransientPackage());
    Flat->FloatCurve.AddKey(0.0f, 5.0f);
    Flat->FloatCurve.AddKey(2.0f, 5.0f);
    FTimeline Timeline;
    std::vector<float> Values;
    Timeline.AddInterpFloat(Ramp, TDelegate<void(float)>::CreateLambda([&](float Value) { Values.push_back(Value); }), FName("Track"));
    Timeline.TickTimeline(0.5f);
    EXPECT_TRUE(Values.empty()) << "nothing runs before the play";

    Timeline.SetPlayRate(2.0f);
    Timeline.PlayFromStart();
    Timeline.TickTimeline(0.25f);
    // At rate 2 the first tick reached 0.5, value 5. This one would reach 1.5 but stops at the
    // last key, 1, value 10.
    Timeline.TickTimeline(0.5f);
    EXPECT_EQ(Values, (std::vector<float>{5.0f, 10.0f}));
    EXPECT_FALSE(Timeline.IsPlaying()) << "stops at the curve's last key";

    // Replacing the curve of an existing track keeps one track; an unknown track is refused.
    EXPECT_TRUE(Timeline.SetFloatCurve(Flat, FName("Track")));
    EXPECT_FALSE(Timeline.SetFloatCurve(Flat, FName("Other")));
    EXPECT_EQ(Timeline.GetTimelineLength(), 2.0f);
    Values.clear();
    Timeline.PlayFromStart();
    Timeline.TickTimeline(0.1f);
    // A single value shows that the flat curve replaced the ramp; a second track would have
    // reported too.
    EXPECT_EQ(Values, (std::vector<float>{5.0f}));
    Timeline.SetPlayRate(-1.0f);
    // The negative rate is ignored and the earlier 2 stays.
    EXPECT_EQ(Timeline.GetPlayRate(), 2.0f);
}
