/*
 * Checks how long recorded debug shapes live and which world they belong to. Draw calls store
 * shapes per world, ticking the loop ages them, and the GetDebug functions read back what is left.
 * Shapes are compared right after a draw and again after a known amount of world time.
 */
#include "FrameworkTestFixture.h"
#include "Framework/DebugDraw.h"

#include <gmock/gmock.h>

namespace
{
class DebugDrawTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        LoadTestMap();
        // A fixed step makes lifetimes exact: the 0.6 s point is alive after one tick (0.25 s) and
        // gone after three (0.75 s).
        Loop.FixedDeltaSeconds = 0.25f;
    }
};

// Each lifetime rule on one shape kind per rule: one frame, a duration of world time, persistent until the flush.
TEST_F(DebugDrawTest, EachShapeLivesForItsFrameItsDurationOrUntilTheFlush)
{
    const UWorld* W = World();
    FDebugDrawStyle Timed;
    Timed.Duration = 0.6f;
    Timed.Thickness = 2.0f;
    Timed.DepthPriority = 1;
    // Duration keeps its default here, so only the persistent flag can keep the cone alive through
    // the ticks below.
    FDebugDrawStyle Persistent;
    Persistent.bPersistentLines = true;

    DrawDebugLine(W, FVector(0.0), FVector(100.0, 0.0, 0.0), FColor{255, 0, 0, 255});
    DrawDebugPoint(W, FVector(1.0), 4.0f, FColor{0, 255, 0, 255}, Timed);
    DrawDebugCone(W, FVector(0.0), FVector(1.0, 0.0, 0.0), 500.0f, 0.5f, 0.5f, FColor{0, 0, 255, 255}, Persistent);
    DrawDebugString(W, FVector(2.0), "score 3", FColor{255, 255, 255, 255});

    ASSERT_EQ(GetDebugLines(W).size(), 1u);
    ASSERT_EQ(GetDebugPoints(W).size(), 1u);
    EXPECT_EQ(GetDebugPoints(W)[0].Style.Thickness, 2.0f);
    EXPECT_EQ(GetDebugPoints(W)[0].Style.DepthPriority, 1);
    ASSERT_EQ(GetDebugStrings(W).size(), 1u);
    EXPECT_EQ(GetDebugStrings(W)[0].Text, "score 3");

    Loop.Tick(); // 0.25 s later
    EXPECT_THAT(GetDebugLines(W), testing::IsEmpty()) << "a one-frame line is gone the next frame";
    EXPECT_THAT(GetDebugStrings(W), testing::IsEmpty());
    EXPECT_EQ(GetDebugPoints(W).size(), 1u) << "within its duration";
    Loop.TickFrames(2); // 0.75 s after the draw
    EXPECT_THAT(GetDebugPoints(W), testing::IsEmpty()) << "past its duration";
    EXPECT_EQ(GetDebugCones(W).size(), 1u) << "a persistent shape without a duration stays";

    // Drawn after the last tick, so this one-frame line is still current when the flush runs and
    // must survive it.
    DrawDebugLine(W, FVector(0.0), FVector(0.0, 1.0, 0.0), FColor{255, 0, 0, 255});
    FlushPersistentDebugLines(W);
    EXPECT_THAT(GetDebugCones(W), testing::IsEmpty()) << "until the flush";
    EXPECT_EQ(GetDebugLines(W).size(), 1u) << "the flush leaves this frame's shapes";
}

TEST_F(DebugDrawTest, EachWorldKeepsItsOwnShapesAndNoWorldRecordsNothing)
{
    // A bare world that is never loaded or ticked; holding shapes needs nothing more. The
    // different radii tell which world received which sphere.
    UWorld* Other = NewObject<UWorld>();
    DrawDebugSphere(World(), FVector(0.0), 10.0f, FColor{255, 0, 0, 255});
    DrawDebugSphere(Other, FVector(0.0), 20.0f, FColor{255, 0, 0, 255});
    DrawDebugSphere(nullptr, FVector(0.0), 30.0f, FColor{255, 0, 0, 255});
    ASSERT_EQ(GetDebugSpheres(World()).size(), 1u);
    EXPECT_EQ(GetDebugSpheres(World())[0].Radius, 10.0f);
    ASSERT_EQ(GetDebugSpheres(Other).size(), 1u);
    EXPECT_THAT(GetDebugSpheres(nullptr), testing::IsEmpty());
}
} // namespace
