/*
 * Checks the road queries in two layers: first free functions on graph data baked straight from a
 * builder, then the roads service on graphs spawned into a test world. Nearest-point tests run the
 * quad tree form and the scan form on the same data and expect the same answer from both. Tests of
 * random queries seed the engine's random source, call the query, seed it again with the same
 * number and replay the draws through the helpers at the top. The expected values therefore hold
 * only while the helpers are called in the same order, and as often, as the query draws.
 */
#include "RoadsWorldTest.h"

#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "Navigation/NavigationQueryFilter.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsQueries.h"
#include "OstraRoadsUtils.h"

#include <gmock/gmock.h>
#include <cmath>
#include <limits>
#include <random>

namespace
{
using OstraRoads::IndexNone;

// The random fractions as the queries draw them, for the expected values.
float Draw10To90() { return 0.1f + float(FMath::Rand() & 0x7FFF) * 2.4414807e-5f; }
float Draw25To75() { return 0.25f + float(FMath::Rand() & 0x7FFF) * (1.0f / 65534.0f); }
// Runs from -0.5 to 0.5, both ends included: a draw of 0 gives -0.5 and a draw of 32767 gives 0.5.
float DrawHalf() { return float(FMath::Rand() & 0x7FFF) * (1.0f / 32767.0f) - 0.5f; }
// The fraction can reach 1, which would give N itself, hence the cap at N - 1. With N = 2 a draw
// of 32767 gives 2 and is cut to 1.
int32 DrawIndexBelow(int32 N) { return std::min(int32(float(FMath::Rand() & 0x7FFF) * (1.0f / 32767.0f) * float(N)), N - 1); }

// The asked point lies 100 from both roads, a squared distance of 10000 each, so the order of the
// segments alone decides between them.
TEST(RoadsQueries, NearestPointTakesTheLowerSegmentAmongEqualDistances)
{
    FOstraRoadsGraphBuilder Builder;
    // The road at Y 100 is added first to become segment 0 with nodes 0 and 1, which the
    // expectations below rely on.
    for (double Y : {100.0, -100.0})
    {
        // The start is added in a statement of its own because C++ leaves the order of evaluating
        // arguments open. With both calls inside AddSegment, the start could become node 1.
        const uint32 A = Builder.AddWayPoint(FVector(0, Y, 0));
        Builder.AddSegment(A, Builder.AddWayPoint(FVector(1000, Y, 0)));
    }
    const FOstraRoadsGraphData Data = BakeRoads(Builder);
    // Both functions share one signature, so a single loop holds them to the same answers.
    for (auto Find : {&OstraRoads::FindNearestPointOnSegments, &OstraRoads::FindNearestPointOnSegmentsByScan})
    {
        FOstraRoadsNearestPoint Nearest;
        ASSERT_TRUE(Find(Data, FVector(400, 0, 0), Nearest));
        EXPECT_EQ(Nearest.SegmentIndex, 0);
        EXPECT_EQ(Nearest.Location, FVector(400, 100, 0));
        EXPECT_EQ(Nearest.StartNodeIdx, 0);
        EXPECT_EQ(Nearest.EndNodeIdx, 1);
        EXPECT_FLOAT_EQ(Nearest.DistanceSquared, 10000.0f);
    }
    FOstraRoadsNearestPoint Nearest;
    // A graph without segments has no nearest point, and the answer is false.
    EXPECT_FALSE(OstraRoads::FindNearestPointOnSegments(FOstraRoadsGraphData(), FVector(), Nearest));
}

// In single precision the squares of these distances overflow, and both forms answered true naming no segment.
TEST(RoadsQueries, APointFarBeyondTheWorldStillFindsItsNearestSegmentAndNaNFindsNone)
{
    FOstraRoadsGraphBuilder Builder;
    Builder.AddSegment(Builder.AddWayPoint(FVector(0, 0, 0)), Builder.AddWayPoint(FVector(1000, 0, 0)));
    // The second road lies a million units along X, so the two roads differ clearly in distance
    // for a point far out on +X.
    Builder.AddSegment(Builder.AddWayPoint(FVector(1000000, 0, 0)), Builder.AddWayPoint(FVector(1001000, 0, 0)));
    const FOstraRoadsGraphData Data = BakeRoads(Builder);
    ASSERT_TRUE(Data.bQuadTreeIndexesEverySegment);
    for (auto Find : {&OstraRoads::FindNearestPointOnSegments, &OstraRoads::FindNearestPointOnSegmentsByScan})
    {
        FOstraRoadsNearestPoint Nearest;
        // The square of 1e20 is 1e40, above the largest float of about 3.4e38 but well within a
        // double.
        ASSERT_TRUE(Find(Data, FVector(1e20, 0, 0), Nearest));
        EXPECT_EQ(Nearest.SegmentIndex, 1);
        EXPECT_EQ(Nearest.Location, FVector(1001000, 0, 0));
        // Either end is accepted, since both way points were added inside one argument list and
        // their numbering is left to the compiler.
        EXPECT_TRUE(Data.Nodes[Nearest.StartNodeIdx] == Nearest.Location || Data.Nodes[Nearest.EndNodeIdx] == Nearest.Location) << "the segment's ends";
        // At this distance the million units between the roads vanish in the rounding of a double,
        // so both segments count as equally far and either index is right. What matters is that
        // one is named.
        ASSERT_TRUE(Find(Data, FVector(0, 3.4e38, -3.4e38), Nearest));
        EXPECT_THAT(Nearest.SegmentIndex, testing::AnyOf(0, 1));
        FOstraRoadsNearestPoint None;
        // Comparisons with NaN are false, so no segment can come out as nearer, and the index
        // stays at -1.
        EXPECT_FALSE(Find(Data, FVector(std::numeric_limits<double>::quiet_NaN(), 0, 0), None));
        EXPECT_EQ(None.SegmentIndex, -1);
    }
}

// Compares the tree search with the plain scan on an irregular network of 400 way points. The
// generator has a fixed seed, so a failure repeats with the same library, and the message gives
// the number of the failing point.
TEST(RoadsQueries, TheQuadTreeFindsTheScansNearestPointEverywhere)
{
    FOstraRoadsGraphBuilder Builder;
    std::mt19937 Random(7);
    std::uniform_real_distribution<double> Jitter(-120.0, 120.0);
    // Way points are added row by row, so the one at column X of row Y has index Y * 20 + X. The
    // shift of at most 120 on a pitch of 600 keeps neighbours at least 360 apart along their row
    // or column.
    for (int32 Y = 0; Y < 20; ++Y)
        for (int32 X = 0; X < 20; ++X)
            Builder.AddWayPoint(FVector(X * 600.0 + Jitter(Random), Y * 600.0 + Jitter(Random), Jitter(Random) * 0.2));
    for (uint32 Y = 0; Y < 20; ++Y)
        for (uint32 X = 0; X < 20; ++X)
        {
            // Some links along X are left out to make the network uneven: in row 0 the one from
            // column 3 to column 4 is missing, as (3 + 0) % 7 is 3.
            if (X + 1 < 20 && (X + Y) % 7 != 3)
                Builder.AddSegment(Y * 20 + X, Y * 20 + X + 1);
            if (Y + 1 < 20)
                Builder.AddSegment(Y * 20 + X, (Y + 1) * 20 + X);
        }
    const FOstraRoadsGraphData Data = BakeRoads(Builder);
    // The comparison is about a tree that covers the whole network, so a bake that left segments
    // out of it stops the test here.
    ASSERT_TRUE(Data.bQuadTreeIndexesEverySegment);
    // The network spans about -120 to 11520, so the range also gives points well outside it on all
    // four sides.
    std::uniform_real_distribution<double> Place(-2000.0, 14000.0);
    for (int32 I = 0; I < 2000; ++I)
    {
        const FVector P(Place(Random), Place(Random), Jitter(Random));
        FOstraRoadsNearestPoint Tree;
        FOstraRoadsNearestPoint Scan;
        ASSERT_TRUE(OstraRoads::FindNearestPointOnSegments(Data, P, Tree));
        ASSERT_TRUE(OstraRoads::FindNearestPointOnSegmentsByScan(Data, P, Scan));
        // The index must match as well as the place: near a shared way point several segments can
        // be equally close, and both forms must settle on the same one.
        ASSERT_EQ(Tree.SegmentIndex, Scan.SegmentIndex) << I;
        ASSERT_EQ(Tree.Location, Scan.Location) << I;
    }
}

TEST(RoadsQueries, CrossingQueriesFollowTheConnectionsAndOutline)
{
    FOstraRoadsGraphData Data = BakeRoads(CrossroadsBuilder());
    // Crossing 0 is the middle, where four segments meet. Index 1 is a dead end, while IndexNone
    // and 99 name no crossing and must give false or an empty list.
    EXPECT_EQ(OstraRoads::GetCrossingConnectionCount(Data, 0), 4u);
    EXPECT_TRUE(OstraRoads::IsControlledCrossing(Data, 0));
    EXPECT_FALSE(OstraRoads::IsControlledCrossing(Data, 1));
    EXPECT_FALSE(OstraRoads::IsControlledCrossing(Data, IndexNone));
    EXPECT_TRUE(OstraRoads::GetCrossingConnections(Data, 99).empty());
    for (uint32 Segment = 0; Segment < 4; ++Segment)
    {
        FVector First, Second;
        ASSERT_TRUE(OstraRoads::GetCrossingEdgeForSegment(Data, 0, Segment, First, Second));
        // The edge lies across the segment's end at the crossing, 100 out from the way point.
        const FVector Far = Data.Nodes[Data.Segments[Segment].EndNodeIdx] / 10.0;
        EXPECT_NEAR(((First + Second) * 0.5 - Far).Size(), 0.0, 1e-6) << Segment;
    }
    // With integers in place of vectors the call picks another overload, which must turn down a
    // crossing without an outline too.
    uint32 First = 0, Second = 0;
    EXPECT_FALSE(OstraRoads::GetCrossingEdgeForSegment(Data, 1, 0, First, Second)) << "a dead end has no outline";
    // A crossing whose first connection index is IndexNone has no connections, whatever else its
    // record still holds.
    Data.Crossings[0].CrossingConnectionsStartIdx = IndexNone;
    EXPECT_EQ(OstraRoads::GetCrossingConnectionCount(Data, 0), 0u);
    EXPECT_TRUE(OstraRoads::GetCrossingConnections(Data, 0).empty());
}

// Each helper is tried at the edge of its range, where an inclusive bound, a missing direction or
// a limit decides the result.
TEST(RoadsQueries, GeometryHelpersOnTheirEdges)
{
    FTransform Flat(FVector(100, 0, 0));
    Flat.SetScale3D(FVector(1, 1, 0));
    EXPECT_TRUE(OstraRoads::IsPointInTransformedBox(FVector(110, 5, 5000), Flat, FVector(10, 10, 1))) << "a zero scale maps its axis to 0";
    EXPECT_TRUE(OstraRoads::IsPointInTransformedBox(FVector(110, 10, 0), FTransform(FVector(100, 0, 0)), FVector(10, 10, 10))) << "bounds included";
    EXPECT_FALSE(OstraRoads::IsPointInTransformedBox(FVector(110.01, 0, 0), FTransform(FVector(100, 0, 0)), FVector(10, 10, 10)));
    // The first leg runs along +X and the second along +Y, a quarter turn. The height of 9 plays
    // no part.
    EXPECT_FLOAT_EQ(OstraRoads::GetTurnAngle2D(FVector(0, 0, 0), FVector(100, 0, 0), FVector(100, 100, 9)), 90.0f);
    // The first leg goes straight up and so has no direction in the plane. The angle is then 0.
    EXPECT_FLOAT_EQ(OstraRoads::GetTurnAngle2D(FVector(0, 0, 0), FVector(0, 0, 50), FVector(100, 100, 9)), 0.0f);
    // Starting 100 from the centre and heading for it, the ray meets the circle of radius 30 after
    // 100 - 30 = 70. With a limit of 50, as in the next check, the limit is the answer.
    EXPECT_FLOAT_EQ(OstraRoads::GetCircleEntryDistance(FVector(-100, 0, 0), FVector(1, 0, 0), 30.0f, 1000.0f), 70.0f);
    EXPECT_FLOAT_EQ(OstraRoads::GetCircleEntryDistance(FVector(-100, 0, 0), FVector(1, 0, 0), 30.0f, 50.0f), 50.0f);
    EXPECT_GT(OstraRoads::GetApproachWeight(FVector(100, 0, 0), FVector(1, 0, 0)), OstraRoads::GetApproachWeight(FVector(-100, 0, 0), FVector(1, 0, 0)));
    EXPECT_FLOAT_EQ(OstraRoads::GetApproachWeight(FVector(100, 0, 0), FVector(1, 0, 0)), 0.5f / 50.0f);
    // A zero offset has neither length nor direction, and the weight must come out as exactly 0.
    EXPECT_EQ(OstraRoads::GetApproachWeight(FVector(), FVector(1, 0, 0)), 0.0f);
}

TEST(RoadsUtils, LabelsDebugWordsAndRoadSides)
{
    // Indices around -100 are shown as VT+ and the index plus 101, so -93 gives 8. The index -1
    // stays a plain number.
    const std::pair<int32, const char*> Labels[] = {{-100, "VT+1"}, {-93, "VT+8"}, {-101, "VT+0"}, {-1, "-1"}, {0, "0"}, {17, "17"}};
    for (const auto& [Index, Label] : Labels)
        EXPECT_EQ(OstraRoads::GetNodeLabel(Index), Label) << Index;

    // ASCII letters match in either case, but the whole word has to match: a leading mark or an
    // extra letter makes it another word.
    EXPECT_TRUE(OstraRoads::HasDebugArgument({L"frame", L"CallStack"}, "callstack"));
    EXPECT_FALSE(OstraRoads::HasDebugArgument({L"!callstack", L"callstacks"}, "callstack"));
    EXPECT_TRUE(OstraRoads::HasDebugArgument({L""}, ""));
    EXPECT_FALSE(OstraRoads::HasDebugArgument({std::wstring(1, wchar_t(0xC9))}, "\xE9")) << "no folding at 128 and above";
    EXPECT_TRUE(OstraRoads::HasDebugArgument({std::wstring(1, wchar_t(0xE9))}, "\xE9"));

    const FOstraRoadsGraphData Road = StraightRoad(1000.0, 2, 100.0f);
    EXPECT_FLOAT_EQ(OstraRoads::GetSegmentWidth(Road, 0), 200.0f);
    EXPECT_EQ(OstraRoads::GetSegmentSideVector(FVector(0, 0, 0), FVector(10, 0, 0)), FVector(0, -1, 0));
    // The road is 200 wide, so a point must be at least 20 off the centre line to count as being
    // on a side. Here 30 and -20 are on opposite sides, while 19 further down is too close.
    EXPECT_TRUE(OstraRoads::IsSegmentCrossedBetween(Road, 0, FVector(100, 30, 0), FVector(900, -20, 0)));
    EXPECT_FALSE(OstraRoads::IsSegmentCrossedBetween(Road, 0, FVector(100, 30, 0), FVector(900, 19, 0))) << "one side";
    EXPECT_FALSE(OstraRoads::IsSegmentCrossedBetween(Road, 0, FVector(100, 19, 0), FVector(900, -30, 0))) << "within a tenth of the width";
    EXPECT_FALSE(OstraRoads::IsSegmentCrossedBetween(Road, 5, FVector(0, 30, 0), FVector(0, -30, 0)));

    std::vector<FVector> Points = {FVector(50, 0, 0), FVector(10, 0, 0), FVector(-30, 0, 0), FVector(0, 20, 0)};
    OstraRoads::SortByDistance(Points, FVector());
    EXPECT_EQ(Points, (std::vector<FVector>{FVector(10, 0, 0), FVector(0, 20, 0), FVector(-30, 0, 0), FVector(50, 0, 0)}));

    // The second and third points coincide, which makes a piece of no length at distance 100.
    // Distance 125 is 25 into the last piece and gives Y 25, and distances outside 0..150 stop at
    // the ends.
    const std::vector<FVector> Line = {FVector(0, 0, 0), FVector(100, 0, 0), FVector(100, 0, 0), FVector(100, 50, 0)};
    const std::vector<float> Distances = {0, 100, 100, 150};
    EXPECT_EQ(OstraRoads::GetLocationAtDistance(Line, Distances, 125.0f), FVector(100, 25, 0));
    EXPECT_EQ(OstraRoads::GetLocationAtDistance(Line, Distances, 500.0f), FVector(100, 50, 0));
    EXPECT_EQ(OstraRoads::GetLocationAtDistance(Line, Distances, -5.0f), FVector(0, 0, 0));
    EXPECT_EQ(OstraRoads::GetLocationAtDistance(Line, {0, 1}, 5.0f), FVector(0, 0, 0)) << "lists of other lengths";
}

// Area 0 is the ordinary ground and area 9 the road. Ordinary costs go up tenfold, so 2 becomes
// 20, and the road gets 3 against the 10 that the call returns for ordinary ground.
TEST(RoadsUtils, TheRoadAreaCostMakesRoadsThreeTimesCheaperThanTheRest)
{
    FNavigationQueryFilter Filter;
    Filter.SetAreaCost(5, 2.0f);
    Filter.SetAreaCost(6, 5000000.0f);
    EXPECT_FLOAT_EQ(OstraRoads::ApplyRoadAreaCost(Filter, 0, 9), 10.0f);
    EXPECT_FLOAT_EQ(Filter.GetAreaCost(0), 10.0f);
    EXPECT_FLOAT_EQ(Filter.GetAreaCost(5), 20.0f);
    EXPECT_FLOAT_EQ(Filter.GetAreaCost(6), 5000000.0f) << "beyond the scaled range";
    EXPECT_FLOAT_EQ(Filter.GetAreaCost(9), 3.0f);
    // With ordinary ground at cost 0 there is nothing to scale: the call answers 1 and leaves the
    // filter as it was.
    FNavigationQueryFilter Free;
    Free.SetAreaCost(0, 0.0f);
    EXPECT_FLOAT_EQ(OstraRoads::ApplyRoadAreaCost(Free, 0, 9), 1.0f);
    EXPECT_FLOAT_EQ(Free.GetAreaCost(9), 1.0f) << "unchanged";
}

class RoadsServiceQueries : public RoadsService
{
protected:
    // Four parallel roads of two lanes along X at y = 0, 1000, 2000, 3000: eight lanes.
    AOstraRoadsGraph* SpawnEightLanes()
    {
        // Each road is one segment of length 1000 with two lanes, so road R holds lanes 2R and 2R
        // + 1 and adds two way points, eight in all.
        FOstraRoadsGraphBuilder Builder;
        for (int32 R = 0; R < 4; ++R)
            Builder.AddSegment(Builder.AddWayPoint(FVector(0, R * 1000.0, 0)), Builder.AddWayPoint(FVector(1000, R * 1000.0, 0)));
        return SpawnGraph(Builder);
    }
};

// Four samples from eight lanes take every second lane: 0, 2, 4 and 6. The query runs once with
// all lanes in the zone and once with lane 2 outside it.
TEST_F(RoadsServiceQueries, SpreadLaneSamplesPassALaneOutOfTheZoneToTheNext)
{
    AOstraRoadsGraph* Graph = SpawnEightLanes();
    const FOstraRoadsGraphData& Data = Graph->Data;
    // The zone leaves out lane 2 (the second road's right lane, at y = 950).
    const FTransform Zone(FVector(500, 1500, 0));
    const FVector Extent(600, 1600, 100);
    std::vector<FOstraRoadsQueryResult> All;
    FMath::SRand(11);
    ASSERT_TRUE(Roads()->GetRandomRoadLocation1(4, FTransform(FVector(500, 1500, 0)), FVector(600, 1600, 100), All));
    std::vector<FOstraRoadsQueryResult> Zoned;
    // The copy is taken before lane 2 is moved, so the expected places still come from the lanes
    // as they were baked.
    FOstraRoadsGraphData Moved = Data;
    Graph->Data.LanePoints[Data.Lanes[2].LaneIndices[0]].Z = 500; // lane 2 now leaves the zone
    FMath::SRand(11);
    ASSERT_TRUE(Roads()->GetRandomRoadLocation1(4, Zone, Extent, Zoned));

    FMath::SRand(11);
    // The lanes are straight, so a place is found by going the fraction F from the first lane
    // point to the second.
    auto Expected = [&Moved](uint32 Lane, float F) {
        const FVector P0 = Moved.LanePoints[Moved.Lanes[Lane].LaneIndices[0]];
        const FVector P1 = Moved.LanePoints[Moved.Lanes[Lane].LaneIndices[1]];
        return P0 + (P1 - P0) * double(F);
    };
    std::vector<FVector> Want;
    for (uint32 Lane : {0u, 2u, 4u, 6u})
        Want.push_back(Expected(Lane, Draw10To90()));
    ASSERT_EQ(All.size(), 4u);
    for (size_t I = 0; I < 4; ++I)
        EXPECT_EQ(All[I].Location, Want[I]) << I;
    EXPECT_EQ(All[0].Second, FVector(0, 0, 0)) << "the lanes run along +X: pitch, yaw and roll 0";

    // The rejected lane 2 uses up no draw. The second draw goes to lane 4 in its place and the
    // third to lane 4 in its own turn, so one lane gives two different places.
    FMath::SRand(11);
    const float F0 = Draw10To90();
    const float F4a = Draw10To90();
    const float F4b = Draw10To90();
    const float F6 = Draw10To90();
    ASSERT_EQ(Zoned.size(), 4u);
    EXPECT_EQ(Zoned[0].Location, Expected(0, F0));
    EXPECT_EQ(Zoned[1].Location, Expected(4, F4a));
    EXPECT_EQ(Zoned[2].Location, Expected(4, F4b)) << "lane 4 takes lane 2's place";
    EXPECT_EQ(Zoned[3].Location, Expected(6, F6));
    std::vector<FOstraRoadsQueryResult> None;
    EXPECT_FALSE(Roads()->GetRandomRoadLocation1(0, Zone, Extent, None));
}

// One sample is placed by distance along the joined length of the roads in the zone, then moved
// sideways within its lane. The draws come in a fixed order: distance, lane, side.
TEST_F(RoadsServiceQueries, AlongTheRoadsOneSampleFallsInTheMiddleHalfWithItsExactDraws)
{
    AOstraRoadsGraph* Graph = SpawnEightLanes();
    const FOstraRoadsGraphData& Data = Graph->Data;
    const FTransform Zone(FVector(500, 500, 0));
    const FVector Extent(600, 600, 100); // the first two roads: 2000 in all
    std::vector<FOstraRoadsQueryResult> Out;
    FMath::SRand(5);
    // The result is false although one sample is delivered, so the list has to be looked at and
    // not just the answer.
    EXPECT_FALSE(Roads()->GetRandomRoadLocation2(1, 0.0f, Zone, Extent, Out));
    ASSERT_EQ(Out.size(), 1u);

    FMath::SRand(5);
    // The fraction of 0.25 to 0.75 on a joined length of 2000 gives 500 to 1500. A target of 1300,
    // for example, falls on the second road at 300 from its start.
    const float Target = Draw25To75() * 2000.0f;
    const uint32 Segment = Target <= 1000.0f ? 0 : 1;
    const float D = Target - (Segment == 0 ? 0.0f : 1000.0f);
    const FOstraRoadsLaneData& Lane = Data.Lanes[Data.Segments[Segment].LanesStartIdx + uint32(DrawIndexBelow(2))];
    const float Side = DrawHalf();
    const FVector Q = Data.LanePoints[Lane.LaneIndices[0]];
    const FVector U = (Data.LanePoints[Lane.LaneIndices[1]] - Q) / (Data.LanePoints[Lane.LaneIndices[1]] - Q).Size();
    // The lane is 100 wide, so the side draw moves the point by up to 50 to either side of the
    // lane's centre line, at right angles to it.
    EXPECT_EQ(Out[0].Location, Q + U * double(D) + FVector(U.Y, -U.X, 0) * double(Side * 100.0f));
    EXPECT_GE(Target, 500.0f);
    EXPECT_LE(Target, 1500.0f);
}

// Both way points share one place, so a walk that advances by segment length makes no headway. The
// three calls must still return, and the shared list must stay empty.
TEST_F(RoadsServiceQueries, SegmentsOfNoLengthGiveNoSamplesAndTheWalkEnds)
{
    FOstraRoadsGraphBuilder Builder;
    Builder.AddSegment(Builder.AddWayPoint(FVector(10, 10, 0)), Builder.AddWayPoint(FVector(10, 10, 0)));
    SpawnGraph(Builder);
    const FTransform Zone(FVector(0, 0, 0));
    const FVector Extent(100, 100, 100);
    std::vector<FOstraRoadsQueryResult> Out;
    Roads()->GetRandomRoadLocation2(3, 0.0f, Zone, Extent, Out);
    Roads()->GetRandomRoadLocation3(3, 0.0f, Zone, Extent, {}, {}, Out);
    FOstraRoadsAreaQuery Area;
    Area.Count = 3;
    Roads()->GetRandomRoadLocation4(Area, Out);
    EXPECT_TRUE(Out.empty());
}

TEST_F(RoadsServiceQueries, WayPointListsStopAtTheirCountAndKeepToTheZone)
{
    SpawnEightLanes();
    struct FCase
    {
        int32 MaxCount;
        bool bZone;
        size_t Listed;
        bool bResult;
    };
    // A count of -1 means no limit and a count of 0 lists nothing yet still succeeds. The zone
    // holds the two ends of the first road, so a limit of 5 is not reached there.
    const FCase Cases[] = {{-1, false, 8, true}, {3, false, 3, true}, {0, false, 0, true}, {-1, true, 2, true}, {5, true, 2, true}};
    const FTransform Zone(FVector(500, 0, 0));
    const FVector Extent(600, 100, 100);
    for (const FCase& Case : Cases)
    {
        std::vector<FOstraRoadsQueryResult> Out;
        EXPECT_EQ(Roads()->GetRoadWayPointsLocations(Case.MaxCount, Out, Case.bZone ? &Zone : nullptr, Case.bZone ? &Extent : nullptr), Case.bResult)
            << Case.MaxCount;
        EXPECT_EQ(Out.size(), Case.Listed) << Case.MaxCount << (Case.bZone ? " in the zone" : "");
    }
    std::vector<FOstraRoadsQueryResult> Out;
    // This zone covers Y 400 to 600, between the first two roads, and finding no way point in a
    // zone is a failure.
    const FTransform Empty(FVector(500, 500, 0));
    EXPECT_FALSE(Roads()->GetRoadWayPointsLocations(-1, Out, &Empty, &Extent));
}

TEST_F(RoadsServiceQueries, ARandomWayPointComesFromTheZoneOrNotAtAll)
{
    SpawnEightLanes();
    // The zone holds a single way point, so whatever the seed draws, the answer must be that one.
    const FTransform Zone(FVector(1000, 2000, 0));
    const FVector Extent(10, 10, 10);
    FVector Location(1, 2, 3);
    FRotator Rotation(5, 5, 5);
    for (uint32 Seed : {1u, 2u, 3u})
    {
        FMath::SRand(Seed);
        ASSERT_TRUE(Roads()->GetRandomRoadWayPointLocation(Location, Rotation, &Zone, &Extent));
        EXPECT_EQ(Location, FVector(1000, 2000, 0));
        EXPECT_EQ(Rotation, FRotator());
    }
    Location = FVector(1, 2, 3);
    const FTransform Nowhere(FVector(5000, 5000, 0));
    EXPECT_FALSE(Roads()->GetRandomRoadWayPointLocation(Location, Rotation, &Nowhere, &Extent));
    EXPECT_EQ(Location, FVector(1, 2, 3)) << "untouched";
}

// The limit applies to the free function on a list of graphs. The service's own search further
// down has no part in the failure at 2001.
TEST_F(RoadsServiceQueries, NearestRoadPointLooksOnly2000Out)
{
    SpawnGraph(1000.0);
    const std::vector<FOstraRoadsGraphDataEntry> Graphs = Roads()->GetGraphLock()->GraphDataList;
    FVector Location;
    int32 Segment = 7;
    // The distance here is about 1999.4, height included, which is just inside the limit.
    ASSERT_TRUE(OstraRoads::FindNearestRoadPoint(Graphs, FVector(500, 1999, 40), Location, Segment));
    EXPECT_EQ(Location, FVector(500, 0, 0));
    EXPECT_EQ(Segment, 0);
    // On failure the outputs are still written: the location becomes the asked point and the
    // segment -1.
    EXPECT_FALSE(OstraRoads::FindNearestRoadPoint(Graphs, FVector(500, 2001, 0), Location, Segment));
    EXPECT_EQ(Location, FVector(500, 2001, 0));
    EXPECT_EQ(Segment, -1);

    FVector Nearest(9, 9, 9);
    EXPECT_TRUE(Roads()->FindNearestPointOnSegments(FVector(1500, 30, 0), Nearest));
    EXPECT_EQ(Nearest, FVector(1000, 0, 0));
}

TEST_F(RoadsServiceQueries, SegmentListsTakeSegmentsWithAnEndInEveryBox)
{
    SpawnEightLanes();
    std::vector<FOstraRoadsQueryResult> Out;
    // The box spans Y 900 to 2100 at X 0, so it holds the starts of the second and third roads.
    // One end inside is enough for a segment to be listed.
    const std::vector<FTransform> Boxes = {FTransform(FVector(0, 1500, 900))};
    const std::vector<FVector> Extents = {FVector(50, 600, 1)};
    EXPECT_FALSE(Roads()->GetRoadSegments(0.0f, FTransform(FVector(0, 0, 0)), FVector(5000, 5000, 1), Boxes, Extents, Out));
    ASSERT_EQ(Out.size(), 2u) << "the boxes ignore height";
    EXPECT_EQ(Out[0].Location, FVector(0, 1000, 0));
    EXPECT_EQ(Out[1].Second, FVector(1000, 2000, 0));
    Out.clear();
    Roads()->GetRoadSegments(0.0f, FTransform(FVector(0, 0, 0)), FVector(5000, 5000, 1), Boxes, {}, Out);
    EXPECT_TRUE(Out.empty()) << "fewer extents than boxes pass nothing";
}

TEST_F(RoadsServiceQueries, AgentMarksKeepOneEntryPerLiveActor)
{
    AActor* Actor = World()->SpawnActor<AActor>();
    OstraRoads::SetAgentMark(Actor, FVector(1, 2, 3), 40.0f, nullptr);
    OstraRoads::SetAgentMark(Actor, FVector(4, 5, 6), 50.0f, nullptr);
    ASSERT_EQ(Roads()->GetAgentMarks().size(), 1u);
    EXPECT_EQ(Roads()->GetAgentMarks().begin()->second.Location, FVector(4, 5, 6));
    // A mark with radius 0 takes the actor's entry away, the same outcome as ClearAgentMark below.
    OstraRoads::SetAgentMark(Actor, FVector(), 0.0f, nullptr);
    EXPECT_TRUE(Roads()->GetAgentMarks().empty());
    OstraRoads::SetAgentMark(Actor, FVector(), 10.0f, nullptr);
    OstraRoads::ClearAgentMark(Actor);
    EXPECT_TRUE(Roads()->GetAgentMarks().empty());
}
} // namespace
