/*
 * Runs the interpolator on a booted engine, frame by frame, and checks the values it delivers, its
 * single completion and its place on the core ticker. Start in the fixture wires the callbacks to
 * Values and Finished, and Loop.Tick moves the time on. The later tests cover ending a run early,
 * destruction during and between callbacks, and a start without a world.
 */
#include "Core/Log.h"
#include "Framework/GameplayStatics.h"
#include "ValueTimerInterpolator.h"
#include "VantrelUtilTestTypes.h"

#include <gtest/gtest.h>

#include <memory>

// The core ticker calls an interpolator at its address: neither copies nor moves may exist.
static_assert(!std::is_copy_constructible_v<FValueTimerInterpolator> && !std::is_copy_assignable_v<FValueTimerInterpolator>);
static_assert(!std::is_move_constructible_v<FValueTimerInterpolator> && !std::is_move_assignable_v<FValueTimerInterpolator>);

namespace
{
class ValueTimerInterpolatorTest : public FUtilEngineTest
{
protected:
    void SetUp() override
    {
        // The base boots the engine first; the tick after it needs the loop and the world.
        FUtilEngineTest::SetUp();
        Loop.Tick(); // the world has a frame time from now on
    }
    // Values and Finished are not cleared here, so a test that starts twice sees the sum of both
    // runs.
    void Start(float From, float To, float Seconds)
    {
        Interpolator.Start(World(), From, To, Seconds, [this](float Value) { Values.push_back(Value); }, [this] { ++Finished; });
    }

    FValueTimerInterpolator Interpolator;
    std::vector<float> Values;
    int32 Finished = 0;
};
} // namespace

TEST_F(ValueTimerInterpolatorTest, StepsByTheWorldsFrameTimeFromTheNextFrameOnAndFinishesOnce)
{
    // At 60 frames a second a run of 0.1 seconds takes six frames, and each adds 1/6.
    Start(0.0f, 1.0f, 0.1f);
    EXPECT_TRUE(Values.empty()); // never inside Start
    EXPECT_TRUE(Interpolator.IsRunning());
    Loop.Tick();
    ASSERT_EQ(Values.size(), 1u);
    EXPECT_NEAR(Values[0], 1.0f / 6.0f, 1e-5f);
    // Five of these ten frames finish the run; the other five must add neither a value nor a
    // second completion.
    Loop.TickFrames(10);
    EXPECT_FLOAT_EQ(Values.back(), 1.0f);
    EXPECT_EQ(Values.size(), 6u);
    EXPECT_EQ(Finished, 1);
    EXPECT_FALSE(Interpolator.IsRunning());
}

TEST_F(ValueTimerInterpolatorTest, NoTimeDeliversTheTargetOnTheFirstFrame)
{
    // A negative duration counts as no time: the start value 5 is never delivered, just the target
    // 2.
    Start(5.0f, 2.0f, -1.0f);
    EXPECT_EQ(Finished, 0);
    Loop.Tick();
    EXPECT_EQ(Values, std::vector<float>{2.0f});
    EXPECT_EQ(Finished, 1);
}

TEST_F(ValueTimerInterpolatorTest, StandsStillWhileTheWorldIsPausedAndStretchesWithTimeDilation)
{
    Start(0.0f, 1.0f, 1.0f);
    Loop.Tick();
    World()->SetPaused(true);
    Loop.TickFrames(30);
    // The one value comes from the frame before the pause; paused frames do not even repeat it.
    EXPECT_EQ(Values.size(), 1u);
    World()->SetPaused(false);
    UGameplayStatics::SetGlobalTimeDilation(World(), 0.5f);
    Loop.Tick(); // the world's frame time is still the undilated one of the last frame
    Loop.TickFrames(60);
    // Two undilated frames give 2/60 and sixty frames at half speed give 60/120, about 0.533 in
    // all, so the run of one second is not finished.
    EXPECT_NEAR(Interpolator.GetValue(), 1.0f / 60.0f * 2.0f + 60.0f / 120.0f, 1e-3f);
    EXPECT_EQ(Finished, 0);
}

TEST_F(ValueTimerInterpolatorTest, StoppingOrRestartingEndsTheEarlierRunWithoutItsCompletion)
{
    // The run would last three frames, so five ticks would show a completion if Stop had left it
    // going.
    Start(0.0f, 1.0f, 0.05f);
    Interpolator.Stop();
    Loop.TickFrames(5);
    EXPECT_TRUE(Values.empty());
    EXPECT_EQ(Finished, 0);

    Start(0.0f, 1.0f, 1.0f);
    Loop.Tick();
    Start(10.0f, 20.0f, 0.0f);
    Loop.TickFrames(3);
    // One value comes from the interrupted run and one from the run without duration, whose
    // completion is the one counted.
    EXPECT_EQ(Values.size(), 2u);
    EXPECT_FLOAT_EQ(Values.back(), 20.0f);
    EXPECT_EQ(Finished, 1);
}

TEST_F(ValueTimerInterpolatorTest, MayBeDestroyedInsideItsOwnCompletion)
{
    auto Owned = std::make_unique<FValueTimerInterpolator>();
    int32 Completions = 0;
    // The completion destroys the interpolator that is calling it, so the interpolator must not
    // touch its own members after that call. The null value callback shows that it may be left
    // out.
    Owned->Start(World(), 0.0f, 1.0f, 0.0f, nullptr, [&] {
        ++Completions;
        Owned.reset();
    });
    Loop.TickFrames(3);
    EXPECT_EQ(Completions, 1);
    EXPECT_EQ(Owned, nullptr);
}

TEST_F(ValueTimerInterpolatorTest, DestroyingARunningOneTakesItOffTheTicker)
{
    // Counted relative to the start, since the engine may have tickers of its own.
    const int32 Before = FTSTicker::GetCoreTicker().NumTickers();
    {
        FValueTimerInterpolator Local;
        Local.Start(World(), 0.0f, 1.0f, 1.0f, [](float) { ADD_FAILURE() << "called after destruction"; }, nullptr);
        EXPECT_EQ(FTSTicker::GetCoreTicker().NumTickers(), Before + 1);
    }
    EXPECT_EQ(FTSTicker::GetCoreTicker().NumTickers(), Before);
    // Gives a ticker left behind the chance to call the callback, which would fail the test.
    Loop.TickFrames(2);
}

TEST_F(ValueTimerInterpolatorTest, RefusesAContextWithoutWorld)
{
    // The capture has to exist before Start, or the message would be missed.
    FLogCapture Log;
    Interpolator.Start(nullptr, 0.0f, 1.0f, 1.0f, nullptr, nullptr);
    EXPECT_FALSE(Interpolator.IsRunning());
    EXPECT_TRUE(Log.Contains("no world"));
}
