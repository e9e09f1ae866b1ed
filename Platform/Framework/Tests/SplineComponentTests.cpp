/*
 * Checks a spline made of straight segments, where an input key is a segment's index plus the
 * fraction travelled along it. Points are set in the component's own space, while locations,
 * distances and directions are asked for in world space, so the component is moved and scaled too.
 * Empty splines, keys out of range and repeated points are covered as well.
 */
#include "Framework/SplineComponent.h"
#include "Object/Object.h"

#include <gtest/gtest.h>

TEST(SplineComponent, KeysRunAlongStraightSegmentsInTheComponentsPlacement)
{
    USplineComponent* Spline = NewObject<USplineComponent>(GetTransientPackage());
    EXPECT_EQ(Spline->FindInputKeyClosestToWorldLocation(FVector(5, 5, 5)), 0.0f) << "no points";
    EXPECT_EQ(Spline->GetLocationAtSplineInputKey(1.0f), Spline->GetComponentLocation());

    Spline->Points = {FVector(0, 0, 0), FVector(100, 0, 0), FVector(100, 100, 0)};
    Spline->SetWorldLocation(FVector(0, 0, 50));
    // The point is 40 from the first segment and 75 from the second, so the first wins, a quarter
    // of the way along.
    EXPECT_FLOAT_EQ(Spline->FindInputKeyClosestToWorldLocation(FVector(25, 40, 50)), 0.25f);
    EXPECT_FLOAT_EQ(Spline->FindInputKeyClosestToWorldLocation(FVector(300, 50, 0)), 1.5f);
    EXPECT_FLOAT_EQ(Spline->FindInputKeyClosestToWorldLocation(FVector(-50, -50, 50)), 0.0f);
    EXPECT_EQ(Spline->GetLocationAtSplineInputKey(1.5f), FVector(100, 50, 50));
    EXPECT_EQ(Spline->GetLocationAtSplineInputKey(7.0f), FVector(100, 100, 50)) << "clamped to the last point";
    EXPECT_EQ(Spline->GetLocationAtSplineInputKey(-1.0f), FVector(0, 0, 50));
}

TEST(SplineComponent, DistancesAndDirectionsFollowTheSegmentsInWorldSpace)
{
    USplineComponent* Spline = NewObject<USplineComponent>(GetTransientPackage());
    EXPECT_EQ(Spline->GetSplineLength(), 0.0f) << "no points";
    EXPECT_EQ(Spline->GetDirectionAtSplineInputKey(0.0f), Spline->GetForwardVector());

    Spline->Points = {FVector(0, 0, 0), FVector(100, 0, 0), FVector(100, 0, 0), FVector(100, 50, 0)};
    Spline->SetRelativeScale3D(FVector(2, 2, 2));
    Spline->SetWorldLocation(FVector(0, 0, 50));
    // The segments are 100, 0 and 50 long, and the scale of 2 makes 150 into 300.
    EXPECT_FLOAT_EQ(Spline->GetSplineLength(), 300.0f) << "scaled, the repeated point adds nothing";
    EXPECT_FLOAT_EQ(Spline->GetDistanceAlongSplineAtSplineInputKey(0.5f), 100.0f);
    EXPECT_FLOAT_EQ(Spline->GetDistanceAlongSplineAtSplineInputKey(3.5f), 300.0f) << "clamped";
    // In world space the last segment starts at (200, 0, 50). The point lies 40 along it, after
    // the 200 of the first segment.
    EXPECT_FLOAT_EQ(Spline->GetDistanceAlongSplineClosestToWorldLocation(FVector(200, 40, 50)), 240.0f);
    EXPECT_EQ(Spline->GetDirectionAtSplineInputKey(0.3f), FVector(1, 0, 0));
    EXPECT_EQ(Spline->GetDirectionAtSplineInputKey(1.0f), FVector(0, 1, 0)) << "the zero-length segment takes the next";
    EXPECT_EQ(Spline->GetDirectionAtSplineInputKey(3.0f), FVector(0, 1, 0)) << "the last point keeps the last segment's";
}
