/*
 * Checks how the stretch between two neighbouring path points is turned into a lane piece, the
 * line an agent follows along its lane and through the curve at a crossing. Small road graphs are
 * baked from a builder, paths over them are written by hand as points with parallel road records,
 * and the piece built from a point pair is compared with coordinates worked out from the lane
 * widths. Later tests use the same graph for what rests on pieces: projecting onto them, walking
 * ahead along them and finding the one nearest to an agent.
 */
#include "RoadsTestGraphs.h"

#include "GraphFollowing/OstraRoadsFollowState.h"
#include "GraphFollowing/OstraRoadsLanePiece.h"
#include "OstraRoadsNavigationPath.h"

#include <gmock/gmock.h>
#include <vector>

namespace
{
using EKind = EOstraRoadsLanePointKind;

constexpr uint8 LaneTestCrossingFlags = EOstraRoadsPointFlags::WayPoint | EOstraRoadsPointFlags::OnRoad | EOstraRoadsPointFlags::InLanes;
// Unlike a crossing's flags this has no OnRoad bit. The test of points beside a crossing uses its
// own set that includes it.
constexpr uint8 ProjectedInLanes = EOstraRoadsPointFlags::VirtualNode | EOstraRoadsPointFlags::InLanes;

struct FLaneTestPoint
{
    FVector Location;
    uint8 Flags = 0;
    // Stays -1 for off-road points and for crossings. A crossing belongs to several roads, so the
    // segment of a piece between two of them has to be found from the pair.
    int32 Segment = -1;
    int32 WayPointIndex = -1;
};

// A road path's points and road records as the road search writes them.
struct FLaneTestPath
{
    std::vector<FNavPathPoint> PathPoints;
    std::vector<FOstraRoadsPointInfo> RoadPointInfos;
};

FLaneTestPath MakeLaneTestPath(const std::vector<FLaneTestPoint>& Points)
{
    FLaneTestPath Path;
    for (const FLaneTestPoint& P : Points)
    {
        // The crossing's index travels in the point's node reference. For a point that is no
        // crossing, -1 becomes the largest uint32 and so cannot be mistaken for node 0.
        Path.PathPoints.emplace_back(P.Location, NavNodeRef(uint32(P.WayPointIndex)), 0);
        Path.RoadPointInfos.push_back({P.Segment, P.Flags});
    }
    return Path;
}

FOstraRoadsPathView ViewOf(const FLaneTestPath& Path) { return FOstraRoadsPathView(Path.PathPoints, Path.RoadPointInfos); }

// Takes the location from the baked graph by the builder's own index, so the point lies exactly on
// the node.
FLaneTestPoint TeeCrossing(const FOstraRoadsGraphData& Data, uint32 Node) { return {Data.Nodes[Node], LaneTestCrossingFlags, -1, int32(Node)}; }

// A road east from A (0, 0) to B (1000, 0), where it meets a road north to C (1000, 1000) and one south to D
// (1000, -1000): the lanes stop at B's outline, half the widest road's width from it.
struct FTeeRoads
{
    FOstraRoadsGraphData Data;
    uint32 A = 0, B = 0, C = 0, D = 0;
    uint32 East = 0, North = 0;

    explicit FTeeRoads(int32 Lanes)
    {
        // Each lane is 100 wide. With one lane the outline lies 50 from B and the east lane ends
        // at X 950; with two the road is 200 wide and the lanes end at X 900. A has no other road,
        // so lanes begin there at X 0.
        FOstraRoadsGraphBuilder Builder;
        A = Builder.AddWayPoint(FVector(0, 0, 0));
        B = Builder.AddWayPoint(FVector(1000, 0, 0));
        C = Builder.AddWayPoint(FVector(1000, 1000, 0));
        D = Builder.AddWayPoint(FVector(1000, -1000, 0));
        East = Builder.AddSegment(A, B, FOstraRoadsGraphBuilder::MakeLanes(Lanes));
        North = Builder.AddSegment(B, C, FOstraRoadsGraphBuilder::MakeLanes(Lanes));
        Builder.AddSegment(B, D, FOstraRoadsGraphBuilder::MakeLanes(Lanes));
        Data = BakeRoads(Builder);
    }
    // An off-road start west of A, then A, B and C.
    FLaneTestPath EastThenNorth() const
    {
        // Indices in this path are 0 for the start, 1 for A, 2 for B and 3 for C, so the piece
        // from A to B is the one built from index 1.
        return MakeLaneTestPath({{FVector(-200, 0, 0)}, TeeCrossing(Data, A), TeeCrossing(Data, B), TeeCrossing(Data, C)});
    }
    FVector LanePoint(uint32 Segment, int32 Lane, int32 End) const
    {
        // A segment's lanes lie together from LanesStartIdx on. End 0 is the lane's point at the
        // segment's start and 1 the one at its end, whichever way a path travels it.
        return Data.LanePoints[Data.Lanes[Data.Segments[Segment].LanesStartIdx + uint32(Lane)].LaneIndices[size_t(End)]];
    }
};

std::vector<EKind> KindsOf(const FOstraRoadsLanePiece& Piece)
{
    std::vector<EKind> Kinds;
    for (const FOstraRoadsLanePiecePoint& P : Piece.Points)
        Kinds.push_back(P.Kind);
    return Kinds;
}

std::vector<FVector> LocationsOf(const FOstraRoadsLanePiece& Piece)
{
    std::vector<FVector> Out;
    for (const FOstraRoadsLanePiecePoint& P : Piece.Points)
        Out.push_back(P.Location);
    return Out;
}

FOstraRoadsLanePiece BuildPiece(const FOstraRoadsGraphData& Data, const FLaneTestPath& Path, int32 A, uint8 LaneSide,
                           FOstraRoadsLaneBuildOptions Options = {})
{
    // A function that returns a value cannot use the fatal ASSERT macros, so a failed build is
    // reported here and the caller goes on with whatever the piece then holds.
    FOstraRoadsLanePiece Piece;
    EXPECT_TRUE(OstraRoads::BuildLanePiece(Data, ViewOf(Path), A, A + 1, LaneSide, Options, Piece));
    return Piece;
}

TEST(RoadLanePieces, APieceBetweenCrossingsRunsAlongItsLaneAndThroughTheLinkCurve)
{
    const FTeeRoads Roads(1);
    const FLaneTestPath Path = Roads.EastThenNorth();
    // From A to B, with C after it: the lane's two points come first, then a middle point of the
    // curve and the curve's target on the north road.
    const FOstraRoadsLanePiece Piece = BuildPiece(Roads.Data, Path, 1, 0);

    EXPECT_THAT(KindsOf(Piece), testing::ElementsAre(EKind::LanePoint, EKind::LanePoint, EKind::CurvePoint, EKind::CurvePoint));
    ASSERT_EQ(Piece.Points.Num(), 4);
    EXPECT_EQ(Piece.Points[0].Location, FVector(0, 0, 0));
    EXPECT_EQ(Piece.Points[1].Location, FVector(950, 0, 0));
    // Into the north road's lane where it leaves the crossing's outline.
    EXPECT_EQ(Piece.Points[3].Location, FVector(1000, 50, 0));
    EXPECT_EQ(Piece.Points[3].Location, Roads.LanePoint(Roads.North, 0, 0));
    EXPECT_FALSE(Piece.Points[0].bReversed);
    EXPECT_FALSE(Piece.Points[2].bReversed);
    EXPECT_EQ(Piece.Segment, int32(Roads.East));
    EXPECT_FLOAT_EQ(Piece.StartWidth, 100.0f);
    EXPECT_FLOAT_EQ(Piece.EndWidth, 100.0f);
    const FOstraRoadsLaneData& Lane = Roads.Data.Lanes[Roads.Data.Segments[Roads.East].LanesStartIdx];
    // Travelling with the segment, the piece starts at the lane's end 0 and waits at its end 1.
    EXPECT_EQ(Piece.StartLanePoint, int32(Lane.LaneIndices[0]));
    EXPECT_EQ(Piece.EndWaitPoint, int32(Lane.WaitPointIndices[1]));
}

TEST(RoadLanePieces, EveryPieceRecordsTheCrossingsOfItsOwnPointsAndTheirNeighbours)
{
    const FTeeRoads Roads(1);
    const FLaneTestPath Path = Roads.EastThenNorth();
    // A neighbour counts only if it is a crossing. The piece from A has -1 before it because the
    // path's first point is off the road, and the piece to C has -1 after it because the path
    // stops there.
    const struct
    {
        int32 A;
        int32 Start, End, Before, After;
    } Cases[] = {
        {0, -1, int32(Roads.A), -1, int32(Roads.B)},
        {1, int32(Roads.A), int32(Roads.B), -1, int32(Roads.C)},
        {2, int32(Roads.B), int32(Roads.C), int32(Roads.A), -1},
    };
    for (const auto& Case : Cases)
    {
        const FOstraRoadsLanePiece Piece = BuildPiece(Roads.Data, Path, Case.A, 0);
        EXPECT_EQ(Piece.StartCrossing, Case.Start) << Case.A;
        EXPECT_EQ(Piece.EndCrossing, Case.End) << Case.A;
        EXPECT_EQ(Piece.CrossingBeforeStart, Case.Before) << Case.A;
        EXPECT_EQ(Piece.CrossingAfterEnd, Case.After) << Case.A;
    }
}

TEST(RoadLanePieces, AgainstTheSegmentTheLaneIsCountedFromTheOtherSideAndItsEndComesFirst)
{
    const FTeeRoads Roads(2);
    // From B west to A: lane 0 in the direction of travel is the segment's lane 1, on its left.
    const FLaneTestPath Path = MakeLaneTestPath({{FVector(1200, 0, 0)}, TeeCrossing(Roads.Data, Roads.B), TeeCrossing(Roads.Data, Roads.A), {FVector(-200, 0, 0)}});
    // Of two lanes, lane 0 counted from the other side is 2 - 1 - 0 = 1, at Y 50. The segment's
    // end at B comes first, so the piece runs from X 900 to 0, with no curve as no crossing
    // follows A.
    const FOstraRoadsLanePiece Piece = BuildPiece(Roads.Data, Path, 1, 0);
    EXPECT_THAT(LocationsOf(Piece), testing::ElementsAre(Roads.LanePoint(Roads.East, 1, 1), Roads.LanePoint(Roads.East, 1, 0)));
    EXPECT_EQ(Piece.Points[0].Location, FVector(900, 50, 0));
    EXPECT_TRUE(Piece.Points[0].bReversed);
    EXPECT_TRUE(Piece.Points[0].bReversedCopy);

    // Going forward lane 0 is the segment's own lane 0, on the right.
    const FOstraRoadsLanePiece Forward = BuildPiece(Roads.Data, Roads.EastThenNorth(), 1, 0);
    EXPECT_EQ(Forward.Points[0].Location, FVector(0, -50, 0));
}

TEST(RoadLanePieces, ALaneSideBeyondTheRoadsLanesFallsBackToTheNodes)
{
    const FTeeRoads Roads(1);
    // Side 1 asks for a second lane on a road that has one. The piece then joins the two nodes
    // directly, with no lane point, no width and no curve, although C follows B.
    const FOstraRoadsLanePiece Piece = BuildPiece(Roads.Data, Roads.EastThenNorth(), 1, 1);
    EXPECT_THAT(LocationsOf(Piece), testing::ElementsAre(FVector(0, 0, 0), FVector(1000, 0, 0)));
    EXPECT_EQ(Piece.StartLanePoint, -1);
    EXPECT_EQ(Piece.EndWidth, 0.0f);
}

TEST(RoadLanePieces, ASideOffsetPlacesTheEndsOnTheBoundariesOnTheRightOrLeftOfTravel)
{
    const FTeeRoads Roads(2);
    const FLaneTestPath East = Roads.EastThenNorth();
    const FLaneTestPath West =
        MakeLaneTestPath({{FVector(1200, 0, 0)}, TeeCrossing(Roads.Data, Roads.B), TeeCrossing(Roads.Data, Roads.A), {FVector(-200, 0, 0)}});
    // Lane 0 of travel: y -50 going east, +50 going west; boundaries 50 to either side.
    const struct
    {
        // The offset is a share of the lane's width, positive to the right of travel. Going east,
        // 0.25 gives -50 - 0.25 * 100 = -75; going west the right is the other way, and 0.5 gives
        // 50 + 50 = 100.
        const FLaneTestPath* Path;
        float Offset;
        double StartY;
    } Cases[] = {{&East, 0.5f, -100.0}, {&East, -0.5f, 0.0}, {&East, 0.25f, -75.0}, {&West, 0.5f, 100.0}, {&West, -0.5f, 0.0}};
    for (const auto& Case : Cases)
    {
        const FOstraRoadsLanePiece Piece = BuildPiece(Roads.Data, *Case.Path, 1, 0, {true, Case.Offset});
        EXPECT_DOUBLE_EQ(Piece.Points[0].Location.Y, Case.StartY) << Case.Offset;
        EXPECT_DOUBLE_EQ(Piece.Points[1].Location.Y, Case.StartY) << Case.Offset;
    }

    // Points projected onto the road move the same way, and the curve's target stays on the right of travel.
    const FLaneTestPath Projected = MakeLaneTestPath({{FVector(300, -30, 0), ProjectedInLanes, int32(Roads.East)},
                                                              {FVector(700, 10, 0), ProjectedInLanes, int32(Roads.East)}});
    // Only the sideways position changes. The points stay at X 300 and 700, while their own -30
    // and 10 give way to the boundary at -100.
    EXPECT_THAT(LocationsOf(BuildPiece(Roads.Data, Projected, 0, 0, {true, 0.5f})), testing::ElementsAre(FVector(300, -100, 0), FVector(700, -100, 0)));
    const FLaneTestPath ProjectedWest = MakeLaneTestPath({{FVector(700, 10, 0), ProjectedInLanes, int32(Roads.East)},
                                                                  {FVector(300, -30, 0), ProjectedInLanes, int32(Roads.East)}});
    EXPECT_THAT(LocationsOf(BuildPiece(Roads.Data, ProjectedWest, 0, 0, {true, 0.5f})), testing::ElementsAre(FVector(700, 100, 0), FVector(300, 100, 0)));

    // The offset has to carry through the turn as well: the curve is aimed at the same boundary of
    // the next road's lane, not at its centre.
    const FOstraRoadsLanePiece Turn = BuildPiece(Roads.Data, East, 1, 0, {true, 0.5f});
    ASSERT_EQ(Turn.Points.Num(), 4);
    // The north road's lane 0 of travel lies at x 1050 (right of north); its right boundary at 1100.
    EXPECT_NEAR(Turn.Points[3].Location.X, 1100.0, 1e-9);
}

TEST(RoadLanePieces, APointProjectedBesideACrossingIsMovedOntoTheLaneInEitherDirection)
{
    const FTeeRoads Roads(2);
    // Adds OnRoad to the flags of a plain projected point, for a point that stands on the road
    // next to a crossing.
    const uint8 BeforeNode = EOstraRoadsPointFlags::VirtualNode | EOstraRoadsPointFlags::OnRoad | EOstraRoadsPointFlags::InLanes;
    const FLaneTestPath East = MakeLaneTestPath(
        {{FVector(-200, -50, 0)}, {FVector(300, -20, 0), BeforeNode, int32(Roads.East)}, TeeCrossing(Roads.Data, Roads.B), TeeCrossing(Roads.Data, Roads.C)});
    const FOstraRoadsLanePiece Forward = BuildPiece(Roads.Data, East, 1, 0);
    EXPECT_THAT(KindsOf(Forward), testing::ElementsAre(EKind::Projected, EKind::LanePoint, EKind::CurvePoint, EKind::CurvePoint));
    // The point keeps its X of 300 and moves sideways from -20 to the lane's centre at -50,
    // although no side offset is asked for.
    EXPECT_EQ(Forward.Points[0].Location, FVector(300, -50, 0));
    EXPECT_EQ(Forward.Points[1].Location, FVector(900, -50, 0));
    EXPECT_FALSE(Forward.Points[0].bReversed);

    // Travelling west the projected point is the end of the piece and not its start. It is moved
    // just the same, to the lane on the right of travel at Y 50.
    const FLaneTestPath West = MakeLaneTestPath({{FVector(1200, 0, 0), EOstraRoadsPointFlags::VirtualNode, int32(Roads.East)}, TeeCrossing(Roads.Data, Roads.B),
                                                 {FVector(300, 20, 0), BeforeNode, int32(Roads.East)}, {FVector(-200, 50, 0)}});
    const FOstraRoadsLanePiece Back = BuildPiece(Roads.Data, West, 1, 0);
    EXPECT_THAT(LocationsOf(Back), testing::ElementsAre(FVector(900, 50, 0), FVector(300, 50, 0)));
    EXPECT_THAT(KindsOf(Back), testing::ElementsAre(EKind::LanePoint, EKind::Projected));
    EXPECT_TRUE(Back.Points[1].bReversed);
    EXPECT_EQ(Back.Segment, int32(Roads.East));
}

TEST(RoadLanePieces, PathEndsKeepTheirOwnPlaceUnlessASideOffsetIsAsked)
{
    const FTeeRoads Roads(2);
    // Neither end of this piece is a crossing, and the path has no other points.
    const FLaneTestPath Path = MakeLaneTestPath({{FVector(300, -30, 0), ProjectedInLanes, int32(Roads.East)},
                                                         {FVector(700, 10, 0), ProjectedInLanes, int32(Roads.East)}});
    const FOstraRoadsLanePiece Piece = BuildPiece(Roads.Data, Path, 0, 0);
    EXPECT_THAT(LocationsOf(Piece), testing::ElementsAre(FVector(300, -30, 0), FVector(700, 10, 0)));
    EXPECT_THAT(KindsOf(Piece), testing::ElementsAre(EKind::Projected, EKind::Projected));
    // Without the offset the lane sits on its centre line.
    const FOstraRoadsLanePiece Centred = BuildPiece(Roads.Data, Path, 0, 0, {true, 0.0f});
    EXPECT_THAT(LocationsOf(Centred), testing::ElementsAre(FVector(300, -50, 0), FVector(700, -50, 0)));
}

TEST(RoadLanePieces, BadIndicesOrRecordsAreRefusedAndLeaveThePiece)
{
    const FTeeRoads Roads(1);
    FLaneTestPath Path = Roads.EastThenNorth();
    FOstraRoadsLanePiece Piece;
    // The path's valid indices are 0 to 3, so each pair has one index just outside: -1 before the
    // first point, or 4 after the last.
    for (const auto& [A, B] : {std::pair{-1, 0}, {3, 4}, {0, 4}})
        EXPECT_FALSE(OstraRoads::BuildLanePiece(Roads.Data, ViewOf(Path), A, B, 0, {}, Piece)) << A << " " << B;
    // Leaves four points with three records. Indices 1 and 2 exist in both arrays, yet the
    // mismatch alone is enough for a refusal.
    Path.RoadPointInfos.pop_back();
    EXPECT_FALSE(OstraRoads::BuildLanePiece(Roads.Data, ViewOf(Path), 1, 2, 0, {}, Piece));
    // The same piece went through every refused call, so a partial write by any of them would show
    // here.
    EXPECT_EQ(Piece.Points.Num(), 0);
    EXPECT_EQ(Piece.Segment, -1);
}

TEST(RoadLanePieces, PieceSegmentsJoinCrossingsThroughTheirRoadsOrTakeAProjectedPointsSegment)
{
    const FTeeRoads Roads(1);
    // Indices 0 to 3 are the crossings A, B, C and A again, 4 is a point projected into the north
    // road's lanes and 5 one projected outside any lanes.
    const FLaneTestPath Path =
        MakeLaneTestPath({TeeCrossing(Roads.Data, Roads.A), TeeCrossing(Roads.Data, Roads.B), TeeCrossing(Roads.Data, Roads.C), TeeCrossing(Roads.Data, Roads.A),
                      {FVector(1000, 500, 0), ProjectedInLanes, int32(Roads.North)}, {FVector(1000, 700, 0), EOstraRoadsPointFlags::VirtualNode, 2}});
    const FOstraRoadsPathView View = ViewOf(Path);
    EXPECT_EQ(OstraRoads::FindPieceSegment(Roads.Data, View, 0, 1), int32(Roads.East));
    // From C to B, against the direction in which the road was added: the order of the crossings
    // does not matter.
    EXPECT_EQ(OstraRoads::FindPieceSegment(Roads.Data, View, 2, 1), int32(Roads.North));
    // A and C share no road.
    EXPECT_EQ(OstraRoads::FindPieceSegment(Roads.Data, View, 2, 3), -1);
    EXPECT_EQ(OstraRoads::FindPieceSegment(Roads.Data, View, 3, 4), int32(Roads.North));
    // Projected outside the lanes counts for nothing.
    EXPECT_EQ(OstraRoads::FindPieceSegment(Roads.Data, View, 3, 5), -1);
}

TEST(RoadLanePieces, PolylineProjectionKeepsTheEarlierSubSegmentOnATie)
{
    const FOstraRoadsLanePiecePoint Polyline[] = {{FVector(0, 0, 0)}, {FVector(100, 0, 0)}, {FVector(100, 100, 0)}};
    FVector Point;
    int32 Sub = -1;
    // The corner (100, 0) is the nearest point of both sub-segments, at the same distance, so the
    // earlier one has to win.
    ASSERT_TRUE(OstraRoads::ProjectOntoPolyline(Polyline, FVector(150, -50, 0), Point, Sub));
    EXPECT_EQ(Point, FVector(100, 0, 0));
    EXPECT_EQ(Sub, 0);
    // The second sub-segment is 30 away, at (100, 60), while the nearest point of the first is the
    // corner, about 67 away.
    ASSERT_TRUE(OstraRoads::ProjectOntoPolyline(Polyline, FVector(130, 60, 0), Point, Sub));
    EXPECT_EQ(Point, FVector(100, 60, 0));
    EXPECT_EQ(Sub, 1);
    // A single point makes no sub-segment. The call fails but still sets the point, to the
    // location that was asked about.
    EXPECT_FALSE(OstraRoads::ProjectOntoPolyline(std::span(Polyline, 1), FVector(5, 5, 5), Point, Sub));
    EXPECT_EQ(Point, FVector(5, 5, 5));

    // The index starts at 7, which no sub-segment here has, so an untouched value can be told from
    // a found 0 or 1. A location 1 beside the line already counts as not on it.
    int32 Index = 7;
    OstraRoads::FindPolylineSubSegment(Polyline, FVector(100, 40, 0), Index);
    EXPECT_EQ(Index, 1);
    Index = 7;
    OstraRoads::FindPolylineSubSegment(Polyline, FVector(50, 1, 0), Index);
    EXPECT_EQ(Index, 7);
}

TEST(RoadLanePieces, ThePointAheadWalksOnThroughLaterPiecesAndFailsPastThePathsEnd)
{
    const FTeeRoads Roads(1);
    const FLaneTestPath Path = Roads.EastThenNorth();
    const FOstraRoadsPathView View = ViewOf(Path);
    FVector Ahead, Projected;
    // The agent stands 20 beside the lane. Its projection at X 100 is where the 100 ahead is
    // measured from.
    ASSERT_TRUE(OstraRoads::FindPointAheadOnLane(Roads.Data, View, 1, 2, 0, FVector(100, 20, 0), 100.0f, Ahead, Projected));
    EXPECT_EQ(Projected, FVector(100, 0, 0));
    EXPECT_EQ(Ahead, FVector(200, 0, 0));

    // 850 to the lane's end, then the curve, then up the north road.
    const FOstraRoadsLanePiece Piece = BuildPiece(Roads.Data, Path, 1, 0);
    // The curve is measured from the built piece, from the lane's end through the middle point to
    // the target, so the expected value does not depend on the curve's shape.
    const double Curve = FVector::Dist(Piece.Points[1].Location, Piece.Points[2].Location) + FVector::Dist(Piece.Points[2].Location, Piece.Points[3].Location);
    ASSERT_TRUE(OstraRoads::FindPointAheadOnLane(Roads.Data, View, 1, 2, 0, FVector(100, 20, 0), 1000.0f, Ahead, Projected));
    EXPECT_NEAR(Ahead.X, 1000.0, 1e-6);
    // The lane's end takes 850 of the 1000, and the curve comes off the 150 left. What remains is
    // walked up the north lane from its start at Y 50.
    EXPECT_NEAR(Ahead.Y, 50.0 + (1000.0 - 850.0 - Curve), 1e-3);

    // From A through B to C the whole path is only 2000 long, so 5000 ahead runs out of pieces.
    EXPECT_FALSE(OstraRoads::FindPointAheadOnLane(Roads.Data, View, 1, 2, 0, FVector(100, 20, 0), 5000.0f, Ahead, Projected));
}

TEST(RoadLanePieces, TheNearestPieceIsFoundAheadAndAnOffRoadStretchEndsNearItsDestination)
{
    const FTeeRoads Roads(1);
    const FLaneTestPath Path = Roads.EastThenNorth();
    FOstraRoadsFollowState State;
    State.PathPoints = Path.PathPoints;
    State.RoadPointInfos = Path.RoadPointInfos;
    // The current piece is the one from A to B, which leaves the piece from B to C as the later
    // one that can be found.
    State.StartIndex = 1;
    State.EndIndex = 2;

    FVector Current, Nearest;
    int32 Start = -1;
    // Stands 10 beside the north road and far from the current piece, so the later piece wins and
    // its start index 2 is returned.
    State.AgentLocation = FVector(1010, 500, 0);
    EXPECT_TRUE(State.FindNearestLanePiece(Roads.Data, Current, Nearest, Start));
    EXPECT_EQ(Start, 2);
    EXPECT_EQ(Nearest, FVector(1000, 500, 0));

    // Here the current piece itself is the nearest. The call returns false, yet still fills in the
    // start index and both points.
    State.AgentLocation = FVector(500, 10, 0);
    EXPECT_FALSE(State.FindNearestLanePiece(Roads.Data, Current, Nearest, Start));
    EXPECT_EQ(Start, 1);
    EXPECT_EQ(Current, FVector(500, 0, 0));
    EXPECT_EQ(Nearest, Current);

    // The agent has not moved, so the change of result comes from the flags and the destination.
    // That lies about 22 away in plan, and its height of 300 does not count.
    State.Flags = EOstraRoadsFollowStateFlags::SegmentOffRoad | EOstraRoadsFollowStateFlags::NavPathSegmentsEnabled;
    State.CurrentDestination = FVector(520, 20, 300);
    EXPECT_TRUE(State.FindNearestLanePiece(Roads.Data, Current, Nearest, Start));
    EXPECT_EQ(Start, 2);
    // At 40 from the agent the destination is no longer near, so the off-road stretch goes on and
    // the current piece stays.
    State.CurrentDestination = FVector(540, 10, 0);
    EXPECT_FALSE(State.FindNearestLanePiece(Roads.Data, Current, Nearest, Start));

    // With no current piece there is nothing to start the search from.
    State.StartIndex = -1;
    EXPECT_FALSE(State.FindNearestLanePiece(Roads.Data, Current, Nearest, Start));
}
} // namespace
