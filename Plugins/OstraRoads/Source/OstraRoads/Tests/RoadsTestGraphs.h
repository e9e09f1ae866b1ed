#pragma once
// Small road networks baked by the authoring builder, shared by the roads tests.
#include "OstraRoadsGraphBuilder.h"

#include <gtest/gtest.h>

inline FOstraRoadsGraphData BakeRoads(const FOstraRoadsGraphBuilder& Builder)
{
    FOstraRoadsGraphData Data;
    FString Error;
    EXPECT_TRUE(Builder.Build(Data, Error)) << Error;
    return Data;
}

// One straight road of the given lanes from (0, 0, 0) to (Length, 0, 0).
inline FOstraRoadsGraphData StraightRoad(double Length = 1000.0, int32 Lanes = 2, float Width = 100.0f)
{
    FOstraRoadsGraphBuilder Builder;
    const uint32 A = Builder.AddWayPoint(FVector(0, 0, 0));
    const uint32 B = Builder.AddWayPoint(FVector(Length, 0, 0));
    Builder.AddSegment(A, B, FOstraRoadsGraphBuilder::MakeLanes(Lanes, Width));
    return BakeRoads(Builder);
}

// A crossing of four roads at the origin (east, north, west, south, in that order of segments), 1000 long.
inline FOstraRoadsGraphBuilder CrossroadsBuilder()
{
    FOstraRoadsGraphBuilder Builder;
    const uint32 Centre = Builder.AddWayPoint(FVector(0, 0, 0));
    const FVector Ends[] = {FVector(1000, 0, 0), FVector(0, 1000, 0), FVector(-1000, 0, 0), FVector(0, -1000, 0)};
    for (const FVector& End : Ends)
        Builder.AddSegment(Centre, Builder.AddWayPoint(End));
    return Builder;
}
