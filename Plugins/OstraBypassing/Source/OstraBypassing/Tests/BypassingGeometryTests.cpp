/*
 * Checks the static plane geometry of UOstraBypassingCharacter with hand-computed figures: circle
 * sweeps, wedge construction, triangle and segment tests, and the horizontal normal. The functions
 * are called directly, so no world, actor or system is set up. Wedges built by MakeWedge are fed
 * into CircleIntersectsTriangle, which ties the two together. Several inputs carry odd heights on
 * purpose, to show that z has no influence on the outcome.
 */
#include "OstraBypassingCharacter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(BypassingGeometryTest, SweepCirclesMissesHitsAtContactAndPushesOutOfAnOverlap)
{
    // One Hit serves all the sweeps below, so each call must overwrite what the previous one left
    // in the fields checked here.
    FHitResult Hit;
    // Apart and moving away.
    EXPECT_FALSE(UOstraBypassingCharacter::SweepCircles(FVector(-100, 0, 0), FVector(-50, 0, 0), 20.0f, FVector(), 30.0f, Hit));
    EXPECT_EQ(Hit.Time, 1.0);
    // A miss still fills in the result: Location is the end of the whole move, -100 - 50 = -150.
    EXPECT_EQ(Hit.Location, FVector(-150, 0, 0));
    EXPECT_FALSE(Hit.bBlockingHit);
    // Ending exactly at contact: T is 1 and the hit counts.
    ASSERT_TRUE(UOstraBypassingCharacter::SweepCircles(FVector(-100, 0, 7), FVector(50, 0, 0), 20.0f, FVector(), 30.0f, Hit));
    EXPECT_DOUBLE_EQ(Hit.Time, 1.0);
    EXPECT_TRUE(Hit.bBlockingHit);
    EXPECT_FALSE(Hit.bStartPenetrating);
    EXPECT_EQ(Hit.Normal, FVector(-1, 0, 0));
    // The point lies on the still circle, 30 from its centre towards the mover, but takes the
    // mover's height of 7.
    EXPECT_EQ(Hit.ImpactPoint, FVector(-30, 0, 7));
    EXPECT_DOUBLE_EQ(Hit.Distance, 50.0);

    struct FOverlap
    {
        FVector Delta;
        FVector Normal;
    };
    // Equal centres: the reverse of the movement, or +x without movement.
    for (const FOverlap& Case : {FOverlap{FVector(0, 10, 0), FVector(0, -1, 0)}, FOverlap{FVector(), FVector(1, 0, 0)}})
    {
        // The centres differ by 100 in height, yet this counts as a full overlap because the sweep
        // is flat.
        ASSERT_TRUE(UOstraBypassingCharacter::SweepCircles(FVector(5, 5, 0), Case.Delta, 20.0f, FVector(5, 5, 100), 30.0f, Hit));
        EXPECT_TRUE(Hit.bStartPenetrating);
        EXPECT_EQ(Hit.Time, 0.0);
        EXPECT_EQ(Hit.Normal, Case.Normal);
        // Depth is the sum of the radii less the distance between centres: 20 + 30 - 0.
        EXPECT_DOUBLE_EQ(Hit.PenetrationDepth, 50.0);
        EXPECT_EQ(Hit.Location, FVector(5, 5, 0));
    }
}

TEST(BypassingGeometryTest, ADegenerateWedgeCollapsesOntoItsOriginAndOnlyHitsWithinTheRadius)
{
    const FVector Origin(10, 20, 30);
    struct FCase
    {
        const char* What;
        FVector Direction;
        float Length;
        float Width;
    };
    for (const FCase& Case : {FCase{"no length", FVector(1, 0, 0), 0.0f, 50.0f}, FCase{"no width", FVector(1, 0, 0), 100.0f, 0.0f},
                              FCase{"no direction", FVector(0, 0, 1), 100.0f, 50.0f}})
    {
        const FBypassingWedge Wedge = UOstraBypassingCharacter::MakeWedge(Origin, Case.Direction, Case.Length, Case.Width, -10.0f);
        // The offset of -10 is dropped too: a collapsed wedge sits on Origin itself, not 10 behind
        // it.
        EXPECT_EQ(Wedge[0], Origin) << Case.What;
        EXPECT_EQ(Wedge[1], Origin) << Case.What;
        EXPECT_EQ(Wedge[2], Origin) << Case.What;
        // The point is 4 from the origin in the plane, within the radius of 5; the next one is 6
        // away.
        EXPECT_TRUE(UOstraBypassingCharacter::CircleIntersectsTriangle(FVector(14, 20, 0), 5.0f, Wedge[0], Wedge[1], Wedge[2])) << Case.What;
        EXPECT_FALSE(UOstraBypassingCharacter::CircleIntersectsTriangle(FVector(16, 20, 0), 5.0f, Wedge[0], Wedge[1], Wedge[2])) << Case.What;
    }
    // A real wedge: starts Offset along the direction, its tip Length further, its base Width wide, at the origin's height.
    const FBypassingWedge Wedge = UOstraBypassingCharacter::MakeWedge(Origin, FVector(0, 2, 9), 100.0f, 50.0f, -10.0f);
    // The direction flattens to +y. The base is centred at y = 20 - 10 = 10, the tip lies at 10 +
    // 100 = 110, and the corners at x = 10 + 25 and 10 - 25.
    EXPECT_EQ(Wedge[0], FVector(10, 110, 30));
    EXPECT_EQ(Wedge[1], FVector(35, 10, 30));
    EXPECT_EQ(Wedge[2], FVector(-15, 10, 30));
}

TEST(BypassingGeometryTest, PointsOnAnEdgeOrCornerAreInsideTheTriangle)
{
    const FVector A(0, 0, 0), B(100, 0, 0), C(0, 100, 0);
    EXPECT_TRUE(UOstraBypassingCharacter::IsPointInTriangle(FVector(50, 0, 0), A, B, C));
    EXPECT_TRUE(UOstraBypassingCharacter::IsPointInTriangle(FVector(50, 50, 0), A, B, C));
    EXPECT_TRUE(UOstraBypassingCharacter::IsPointInTriangle(C, A, B, C));
    // Either winding.
    EXPECT_TRUE(UOstraBypassingCharacter::IsPointInTriangle(FVector(10, 10, 99), A, C, B));
    // The slanted edge is x + y = 100, and this point sums to 101.
    EXPECT_FALSE(UOstraBypassingCharacter::IsPointInTriangle(FVector(51, 50, 0), A, B, C));
}

TEST(BypassingGeometryTest, SegmentDistanceClampsToTheSegmentAndADegenerateOneIsItsFirstPoint)
{
    EXPECT_DOUBLE_EQ(UOstraBypassingCharacter::SegmentDistanceSquared2D(FVector(50, 30, 999), FVector(), FVector(100, 0, 0)), 900.0);
    // The projection falls before the first point, so the distance is measured to that end: 30² +
    // 40² = 2500.
    EXPECT_DOUBLE_EQ(UOstraBypassingCharacter::SegmentDistanceSquared2D(FVector(-30, 40, 0), FVector(), FVector(100, 0, 0)), 2500.0);
    // Measuring to the far end would give about 24.97; exactly 25 shows that so short a segment
    // counts as its first point.
    EXPECT_DOUBLE_EQ(UOstraBypassingCharacter::SegmentDistanceSquared2D(FVector(3, 4, 0), FVector(), FVector(0.005, 0, 0)), 25.0);
}

TEST(BypassingGeometryTest, ANegativeOrNaNRadiusNeverIntersects)
{
    const FVector A(0, 0, 0), B(100, 0, 0), C(0, 100, 0);
    // The point lies inside the triangle, so the radius has to be rejected before containment can
    // answer true.
    EXPECT_FALSE(UOstraBypassingCharacter::CircleIntersectsTriangle(FVector(10, 10, 0), -1.0f, A, B, C));
    EXPECT_FALSE(UOstraBypassingCharacter::CircleIntersectsTriangle(FVector(10, 10, 0), std::numeric_limits<float>::quiet_NaN(), A, B, C));
    EXPECT_TRUE(UOstraBypassingCharacter::CircleIntersectsTriangle(FVector(10, 10, 0), 0.0f, A, B, C));
    EXPECT_TRUE(UOstraBypassingCharacter::CircleIntersectsTriangle(FVector(-5, 50, 0), 5.0f, A, B, C));
}

TEST(BypassingGeometryTest, TheHorizontalNormalKeepsUnitVectorsAndDropsTinyOnes)
{
    EXPECT_EQ(UOstraBypassingCharacter::SafeNormal2D(FVector(0, 1, 5)), FVector(0, 1, 0));
    EXPECT_TRUE(UOstraBypassingCharacter::SafeNormal2D(FVector(3, 4, 0)).Equals(FVector(0.6, 0.8, 0), 1e-12));
    // The squared horizontal length is 1e-10, under the 1e-8 limit; the z of 1 does not rescue it.
    EXPECT_EQ(UOstraBypassingCharacter::SafeNormal2D(FVector(1e-5, 0, 1)), FVector());
}
} // namespace
