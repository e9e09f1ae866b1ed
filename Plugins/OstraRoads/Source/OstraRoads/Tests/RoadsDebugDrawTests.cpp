/*
 * These tests call the arrow and axes helpers and read the recorded lines back from the world.
 * Each drawing gets a frame of its own through Loop.Tick, because the checks count the lines and
 * index them by position. For an arrow the shaft comes first and the two head lines follow; for
 * axes the order is X, Y, Z.
 */
#include "RoadsWorldTest.h"

#include "Framework/DebugDraw.h"
#include "OstraRoadsUtils.h"

#include <gmock/gmock.h>

namespace
{
struct FArrowCase
{
    const char* Name;
    FVector From;
    FVector To;
    double Head;  // the length of each head line
    FVector Side; // which way the head opens
};

// The expected values use 0.866 for the cosine of 30 degrees. On a head of 28 that differs from
// the exact cosine by about 0.0007, which this tolerance still takes in.
MATCHER_P(NearVector, Expected, "") { return FVector::Dist(arg, Expected) < 1e-3; }

TEST_F(RoadsService, ArrowsDrawTheirHeadsInThePlaneOfTheLineAndUp)
{
    const FColor Yellow{255, 255, 0, 255};
    const FArrowCase Cases[] = {
        {"long, level", FVector(0, 0, 0), FVector(100, 0, 0), 28.0, FVector(0, 0, 1)},
        {"short: half its length", FVector(0, 0, 0), FVector(0, 20, 0), 10.0, FVector(0, 0, 1)},
        {"climbing", FVector(0, 0, 0), FVector(100, 0, 100), 28.0, FVector(-0.70710678, 0, 0.70710678)},
        {"vertical: in the plane of X", FVector(5, 5, 0), FVector(5, 5, 80), 28.0, FVector(1, 0, 0)},
    };
    for (const FArrowCase& Case : Cases)
    {
        Loop.Tick(); // a frame of its own
        OstraRoads::DrawArrow(World(), Case.From, Case.To, Yellow, 2);
        const std::vector<FDebugLine> Lines = GetDebugLines(World());
        ASSERT_EQ(Lines.size(), 3u) << Case.Name;
        EXPECT_THAT(Lines[0].Start, NearVector(Case.From)) << Case.Name;
        EXPECT_THAT(Lines[0].End, NearVector(Case.To)) << Case.Name;
        const FVector Direction = (Case.To - Case.From).GetSafeNormal();
        // The head lines open 30 degrees from the shaft: 0.866 of the head back along it and 0.5
        // to either side. In the first case Back is (75.752, 0, 0) and the ends lie at Z 14 and
        // -14.
        const FVector Back = Case.To - Direction * (0.866 * Case.Head);
        EXPECT_THAT(Lines[1].End, NearVector(Back + Case.Side * (0.5 * Case.Head))) << Case.Name;
        EXPECT_THAT(Lines[2].End, NearVector(Back - Case.Side * (0.5 * Case.Head))) << Case.Name;
        for (const FDebugLine& Line : Lines)
        {
            EXPECT_EQ(Line.Color, Yellow) << Case.Name;
            EXPECT_EQ(Line.Style.DepthPriority, 2) << Case.Name;
        }
        EXPECT_THAT(Lines[1].Start, NearVector(Case.To)) << Case.Name;
        EXPECT_NEAR(FVector::Dist(Lines[1].Start, Lines[1].End), Case.Head, 1e-2) << Case.Name;
    }
    Loop.Tick();
    // The two points are 0.00005 apart, too close to give a direction, so not even the shaft is
    // drawn.
    OstraRoads::DrawArrow(World(), FVector(1, 1, 1), FVector(1, 1, 1.00005), Yellow);
    EXPECT_TRUE(GetDebugLines(World()).empty()) << "shorter than 1e-4";
}

TEST_F(RoadsService, AxesFollowTheRotation)
{
    Loop.Tick();
    // A yaw of 90 turns X to +Y and Y to -X, so axes of 50 from (10, 0, 0) end at (10, 50, 0) and
    // (-40, 0, 0), while Z stays upright.
    OstraRoads::DrawAxes(World(), FVector(10, 0, 0), FRotator(0, 90, 0));
    const std::vector<FDebugLine> Lines = GetDebugLines(World());
    ASSERT_EQ(Lines.size(), 3u);
    EXPECT_THAT(Lines[0].End, NearVector(FVector(10, 50, 0)));
    EXPECT_THAT(Lines[1].End, NearVector(FVector(-40, 0, 0)));
    EXPECT_THAT(Lines[2].End, NearVector(FVector(10, 0, 50)));
    EXPECT_EQ(Lines[0].Color, (FColor{255, 0, 0, 255}));
    EXPECT_EQ(Lines[2].Color, (FColor{0, 0, 255, 255}));
}
} // namespace
