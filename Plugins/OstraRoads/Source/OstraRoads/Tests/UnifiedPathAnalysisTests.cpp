/*
 * Tests the steps that turn a found path into something a follower can steer by, in the order they
 * feed one another: BuildPathGeometry, LocateOnPath, PrepareRegionQuery with BuildRegion,
 * BuildWalls, BuildSections and FindGapPath. The first tests hand made-up points and edges to a
 * step, so the expected numbers can be worked out on paper. The later ones use two fixtures that
 * put obstacles in a scene, let Recast build a mesh and find a path on it, and mostly check bounds
 * and sides instead of exact coordinates. Unusable input makes the locating and region steps
 * return false, while BuildWalls still succeeds and leaves a marker.
 */
#include "RoadsNavMeshScene.h"

#include "Navigation/RecastNavMesh.h"
#include "OstraRoadsUnifiedPathAnalysis.h"
#include "OstraRoadsUnifiedPathSections.h"

#include <gtest/gtest.h>

namespace
{
using namespace OstraRoadsUnified;

FOstraUnifiedPathData PlainPath(const std::vector<FVector>& Points)
{
    FOstraUnifiedPathData Data;
    for (const FVector& Point : Points)
        Data.Points.emplace_back(Point);
    return Data;
}

FOstraUnifiedPathGeometry GeometryOf(const FOstraUnifiedPathData& Data)
{
    FOstraUnifiedPathGeometry Geometry;
    BuildPathGeometry(Data, Geometry);
    return Geometry;
}

// The table separates two questions about a point. Its source: flag 0x10 gives bit 1 for the mesh,
// while flag 0x01, flag 0x04 or a segment other than -1 gives bit 2 for the road. Its kind: 2 for
// a mesh point with a polygon, 3 for a way point, 1 for the rest. With flags 0x11 and segment 2
// both sources hold, 1 + 2 = 3, and the polygon decides the kind.
TEST(UnifiedPathGeometry, MarksEachPointsSourceFromItsRoadInformationAndSkipsRepeatedPoints)
{
    FOstraUnifiedPathData Data;
    Data.bRoadPath = true;
    // (location, node reference, road flags, road segment)
    struct FCase
    {
        double X;
        NavNodeRef NodeRef;
        uint8 Flags;
        int32 Segment;
        uint8 SourceBits;
        uint8 Kind;
        // The reference the geometry must end up with: unchanged for a point with flag 0x10,
        // otherwise 0, so that a way-point index is not taken for a polygon.
        NavNodeRef KeptRef;
    };
    const FCase Cases[] = {
        {0, 11, 0x10, -1, 1, 2, 11},  // a mesh stretch with its polygon
        {100, 0, 0x10, -1, 1, 1, 0},  // a mesh stretch without one
        {100, 7, 0x01, 4, 2, 3, 0},   // a way point: its node reference is a way-point index, not a polygon
        {300, 9, 0x04, -1, 2, 1, 0},  // on the road, no segment
        {400, 5, 0x00, 2, 2, 1, 0},   // only a segment
        {500, 3, 0x11, 2, 3, 2, 3},   // a way point that is also a mesh point
        {600, 8, 0x00, -1, 0, 1, 0},  // neither
    };
    for (const FCase& Case : Cases)
    {
        // Points and RoadPointInfos are matched by index, so they have to grow together.
        Data.Points.emplace_back(FVector(Case.X, 0, 0), Case.NodeRef, 0x100);
        Data.RoadPointInfos.push_back({Case.Segment, Case.Flags});
    }
    Data.Points.emplace_back(FVector(700, 0, 0), 6, 0); // past the road information: a mesh point
    const FOstraUnifiedPathGeometry Geometry = GeometryOf(Data);

    ASSERT_EQ(Geometry.Points.size(), 8u);
    for (size_t Index = 0; Index < std::size(Cases); ++Index)
    {
        const FOstraUnifiedPathPoint& Point = Geometry.Points[Index];
        EXPECT_EQ(Point.PointIndex, int32(Index));
        EXPECT_EQ(Point.SourceBits, Cases[Index].SourceBits) << Index;
        EXPECT_EQ(Point.Kind, Cases[Index].Kind) << Index;
        EXPECT_EQ(Point.NodeRef, Cases[Index].KeptRef) << Index;
        EXPECT_EQ(Point.NavFlags, (Cases[Index].Flags & 0x10) ? 0x100u : 0u) << Index;
    }
    EXPECT_EQ(Geometry.Points[7].SourceBits, 1);
    EXPECT_EQ(Geometry.Points[7].Kind, 2);

    // The repeated point at 100 makes no segment; distances run on without it.
    ASSERT_EQ(Geometry.Segments.size(), 6u);
    // The segments join points 0-1, 2-3, 3-4, 4-5, 5-6 and 6-7, as the pair 1-2 has no length.
    // Segment 1 therefore starts at point 2 and covers 100 to 300. Segment 3 runs from a road
    // point to the point with both sources, whose polygon gives it a node reference.
    EXPECT_EQ(Geometry.Segments[0].Kind, 2); // mesh only
    EXPECT_EQ(Geometry.Segments[1].StartPointIndex, 2);
    EXPECT_EQ(Geometry.Segments[1].Kind, 3); // road only
    EXPECT_FALSE(Geometry.Segments[1].bHasNodeRef);
    EXPECT_EQ(Geometry.Segments[3].Kind, 1); // road and mesh
    EXPECT_TRUE(Geometry.Segments[3].bHasNodeRef);
    EXPECT_FLOAT_EQ(Geometry.Segments[1].StartDistance, 100.0f);
    EXPECT_FLOAT_EQ(Geometry.Segments[1].EndDistance, 300.0f);
    EXPECT_FLOAT_EQ(Geometry.TotalLength, 700.0f);
    EXPECT_TRUE(Geometry.Segments[2].Direction.Equals(FVector(1, 0, 0)));

    // Equal points give a path without length: the points are kept, but with no segment to project
    // onto, locating fails even for a pawn standing right on them.
    const FOstraUnifiedPathGeometry Still = GeometryOf(PlainPath({FVector(5, 5, 5), FVector(5, 5, 5), FVector(5, 5, 5)}));
    EXPECT_EQ(Still.Points.size(), 3u);
    EXPECT_TRUE(Still.Segments.empty());
    FOstraUnifiedPathLocation Location;
    EXPECT_FALSE(LocateOnPath(Still, FVector(5, 5, 5), FOstraUnifiedPathTuning(), Location));
    EXPECT_FALSE(Location.IsValid());
}

// The limit of 750 is the pawn's distance from the path, and the pawns at 749 and 751 bracket it.
// The window reaches 200 back and 300 ahead along the path and is cut at the path's ends: from 120
// it would span -80 to 420, which becomes 0 to 250.
TEST(UnifiedPathLocation, LocatesAPawnWithin750AndCutsItsWindow)
{
    const FOstraUnifiedPathTuning Tuning;
    const FOstraUnifiedPathGeometry Line = GeometryOf(PlainPath({FVector(0, 0, 0), FVector(250, 0, 0)}));
    FOstraUnifiedPathLocation Location;
    EXPECT_TRUE(LocateOnPath(Line, FVector(120, 749, 0), Tuning, Location));
    EXPECT_FALSE(LocateOnPath(Line, FVector(120, 751, 0), Tuning, Location));
    EXPECT_EQ(Location.SegmentIndex, -1) << "a failed step leaves its result reset";

    ASSERT_TRUE(LocateOnPath(Line, FVector(120, 30, 0), Tuning, Location));
    EXPECT_TRUE(Location.Point.Equals(FVector(120, 0, 0)));
    EXPECT_FLOAT_EQ(Location.Distance, 120.0f);
    EXPECT_FLOAT_EQ(Location.WindowStart, 0.0f);
    EXPECT_FLOAT_EQ(Location.WindowEnd, 250.0f);

    // Fourteen segments of 10 around the pawn, all inside the window: the first twelve are copied.
    std::vector<FVector> Short;
    for (int32 Index = 0; Index <= 14; ++Index)
        Short.push_back(FVector(1000 + 10 * Index, 0, 0));
    // The points at 0 and 3000 add a long segment at either end: segment 0 covers 0 to 1000,
    // segments 1 to 14 are the short ones and segment 15 is the rest. The pawn at 1070 has the
    // window 870 to 1370, which touches all sixteen, so the limit of twelve cuts off those from 12
    // on.
    FOstraUnifiedPathData Data = PlainPath({FVector(0, 0, 0)});
    for (const FVector& Point : Short)
        Data.Points.emplace_back(Point);
    Data.Points.emplace_back(FVector(3000, 0, 0));
    const FOstraUnifiedPathGeometry Fine = GeometryOf(Data);
    ASSERT_TRUE(LocateOnPath(Fine, FVector(1070, 10, 0), Tuning, Location));
    ASSERT_EQ(Location.WindowSegments.size(), 12u);
    EXPECT_EQ(Location.WindowSegments.front().SegmentIndex, 0) << "the long first segment reaches into the window";
    EXPECT_EQ(Location.WindowSegments.back().SegmentIndex, 11);
    // Distance 1070 is both the end of segment 7 and the start of segment 8; the tie goes to the
    // earlier one.
    EXPECT_EQ(Location.SegmentIndex, 7);

    // The window's projection is the nearest seen from above, with its geometry segment.
    FVector Projected;
    float Distance = 0.0f;
    int32 Segment = -1;
    ASSERT_TRUE(ProjectOntoWindow(Location, FVector(1085, -40, 500), Projected, Distance, Segment));
    EXPECT_NEAR(Distance, 1085.0f, 1e-3);
    EXPECT_EQ(Segment, 9);
    EXPECT_FALSE(ProjectOntoWindow(FOstraUnifiedPathLocation(), FVector(), Projected, Distance, Segment));
}

// A location on a straight path along X from 0 to 1000, windowed to [200, 700].
FOstraUnifiedPathLocation StraightLocation()
{
    // EXPECT_TRUE and not ASSERT_TRUE, because gtest's fatal assertions return without a value and
    // do not compile in a function that returns one. The geometry is a temporary, gone before the
    // caller uses the location, so tests may rely only on what the location itself holds.
    FOstraUnifiedPathLocation Location;
    EXPECT_TRUE(LocateOnPath(GeometryOf(PlainPath({FVector(0, 0, 0), FVector(1000, 0, 0)})), FVector(400, 0, 0), FOstraUnifiedPathTuning(), Location));
    return Location;
}

// The default Normal stands for an edge that brings none, which BuildWalls then has to work out. A
// border edge gets a made-up neighbour polygon, 5, and the other kinds get 0.
FOstraUnifiedBoundaryEdge Edge(const FVector& Start, const FVector& End, int32 Kind, const FVector& Normal = FVector())
{
    FOstraUnifiedBoundaryEdge Made;
    Made.Start = Start;
    Made.End = End;
    Made.Normal = Normal;
    Made.Kind = Kind;
    Made.OtherRef = Kind == EOstraUnifiedEdgeKind::Border ? 5 : 0;
    return Made;
}

// Six edges go in, and each must come out as a wall or a marker: four walls in input order, and
// markers for the border edge and the edge without length. The window decides bOutsideWindow, not
// whether a wall is listed.
TEST(UnifiedPathWalls, MeasureWallEdgesAgainstTheWindowAndMarkTheRest)
{
    const FOstraUnifiedPathLocation Location = StraightLocation();
    ASSERT_FLOAT_EQ(Location.WindowStart, 200.0f);
    ASSERT_FLOAT_EQ(Location.WindowEnd, 700.0f);

    FOstraUnifiedPathRegion Region;
    Region.Location = Location.Point;
    Region.SegmentIndex = 0;
    Region.Edges = {
        Edge(FVector(300, 150, 0), FVector(500, 150, 0), EOstraUnifiedEdgeKind::Wall),                       // left, no normal of its own
        Edge(FVector(500, -150, 0), FVector(300, -150, 0), EOstraUnifiedEdgeKind::Wall, FVector(0, 1, 0)), // right, its own normal
        Edge(FVector(400, 150, 0), FVector(400, 250, 0), EOstraUnifiedEdgeKind::Border),
        Edge(FVector(450, 150, 0), FVector(450, 150, 0), EOstraUnifiedEdgeKind::Wall), // a point: no measurement
        Edge(FVector(750, 150, 0), FVector(900, 150, 0), EOstraUnifiedEdgeKind::Wall), // beyond the window's end
        Edge(FVector(650, 150, 0), FVector(800, 150, 0), EOstraUnifiedEdgeKind::Wall), // one end beyond it
    };
    FOstraUnifiedPathWalls Walls;
    ASSERT_TRUE(BuildWalls(Location, Region, Walls));
    EXPECT_EQ(Walls.EdgeCount, 6);
    EXPECT_FLOAT_EQ(Walls.Distance, 400.0f);
    ASSERT_EQ(Walls.Walls.size(), 4u);

    // The path runs along +X, so Y 150 is its positive side, and a normal facing the path has to
    // point to -Y.
    const FOstraUnifiedWall& Left = Walls.Walls[0];
    EXPECT_FALSE(Left.bOnNegativeSide);
    EXPECT_TRUE(Left.Normal.Equals(FVector(0, -1, 0))) << "toward the path";
    EXPECT_FLOAT_EQ(Left.Length, 200.0f);
    EXPECT_EQ(Left.PathSegmentIndex, 0);
    EXPECT_FALSE(Left.bOutsideWindow);
    // This edge runs against the path, from X 500 to 300, so the side must come from where it lies
    // and not from the order of its ends.
    const FOstraUnifiedWall& Right = Walls.Walls[1];
    EXPECT_TRUE(Right.bOnNegativeSide);
    EXPECT_TRUE(Right.Normal.Equals(FVector(0, 1, 0)));
    // These walls run from 750 to 900 and from 650 to 800. The window ends at 700, so one end past
    // it is enough to set the flag.
    EXPECT_TRUE(Walls.Walls[2].bOutsideWindow);
    EXPECT_TRUE(Walls.Walls[3].bOutsideWindow);

    ASSERT_EQ(Walls.Markers.size(), 2u);
    EXPECT_EQ(Walls.Markers[0].Stage, 2);
    EXPECT_EQ(Walls.Markers[0].Code, 4);
    EXPECT_TRUE(Walls.Markers[0].Location.Equals(FVector(400, 200, 0)));
    EXPECT_EQ(Walls.Markers[1].Code, 7);

    // Nothing to measure: one marker each, and still a result.
    ASSERT_TRUE(BuildWalls(Location, FOstraUnifiedPathRegion(), Walls));
    // Walls came in with four walls and two markers from the call before, so a single marker shows
    // that BuildWalls clears its output first. Code 3 means a region without edges; code 2 below
    // means an invalid location, whatever edges the region brings.
    ASSERT_EQ(Walls.Markers.size(), 1u);
    EXPECT_EQ(Walls.Markers[0].Code, 3);
    EXPECT_TRUE(Walls.Markers[0].Location.Equals(Location.Point)) << "a region without a location marks the located point";
    EXPECT_EQ(Walls.EdgeCount, 0);
    ASSERT_TRUE(BuildWalls(FOstraUnifiedPathLocation(), Region, Walls));
    ASSERT_EQ(Walls.Markers.size(), 1u);
    EXPECT_EQ(Walls.Markers[0].Code, 2);
    EXPECT_EQ(Walls.Markers[0].SegmentIndex, -1);
    EXPECT_TRUE(Walls.Walls.empty());
}

// Two edges count as one when their ends match within 2, and the one added first stays. The second
// call swaps the ends and shifts them by at most 2 per axis: 101.5 against 100, -2 against 0. The
// third is a border and not a wall, yet it has the same ends and is dropped too.
TEST(UnifiedPathRegionEdges, AnEdgeSharedByTwoPolygonsIsKeptOnceInEitherOrder)
{
    FOstraUnifiedPathRegion Region;
    AddRegionEdge(Region, FVector(0, 0, 0), FVector(100, 0, 0), 1, 0, EOstraUnifiedEdgeKind::Wall);
    AddRegionEdge(Region, FVector(101.5, -2, 1), FVector(-2, 1, 0), 2, 0, EOstraUnifiedEdgeKind::Wall);
    AddRegionEdge(Region, FVector(0, 0, 0), FVector(100, 0, 0), 2, 7, EOstraUnifiedEdgeKind::Border);
    ASSERT_EQ(Region.Edges.size(), 1u);
    EXPECT_EQ(Region.Edges[0].Polygon, 1u);
    EXPECT_TRUE(Region.Edges[0].Normal.Equals(FVector(0, -1, 0)));

    // An end 2.5 off is past the tolerance, so this is an edge of its own. The next one differs in
    // height alone, which leaves no horizontal direction to take a normal from.
    AddRegionEdge(Region, FVector(0, 0, 0), FVector(102.5, 0, 0), 2, 0, EOstraUnifiedEdgeKind::Wall);
    AddRegionEdge(Region, FVector(5, 5, 0), FVector(5, 5, 80), 3, 0, EOstraUnifiedEdgeKind::Wall);
    ASSERT_EQ(Region.Edges.size(), 3u);
    EXPECT_TRUE(Region.Edges[2].Normal.IsZero()) << "an upright edge has no normal";
}

// A corridor along X between two walls (free ground Y -200..200, X -1500..1500) on the floor.
class UnifiedPathRegion : public RoadsNavMeshScene
{
protected:
    // The boxes must stand in the scene before BuildMesh, or the mesh would run on beneath them.
    // Centred at Y 250 with a half width of 50, a box has its inner face at 200; centred at Z 150
    // with a half height of 150, it stands on the floor.
    void SetUp() override
    {
        RoadsNavMeshScene::SetUp();
        for (const double Y : {-250.0, 250.0})
        {
            auto* Wall = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
            Wall->SetBoxExtent(FVector(1500, 50, 150));
            Wall->SetWorldTransform(FTransform(FQuat(), FVector(0, Y, 150)));
        }
        Mesh = BuildMesh();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the mesh
        // and path without checking them again.
        ASSERT_NE(Mesh, nullptr);
        const FPathFindingResult Found = ARecastNavMesh::FindPath(FNavAgentProperties(), Query(nullptr, FVector(-1200, 0, 0), FVector(1200, 0, 0)));
        ASSERT_EQ(Found.Result, ENavigationQueryResult::Success);
        Path = Found.Path;
        const auto* MeshPath = Path->CastPath<FNavMeshPath>();
        ASSERT_NE(MeshPath, nullptr);
        Data.Points = Path->PathPoints;
        Data.Corridor = MeshPath->PathCorridor;
        ASSERT_FALSE(Data.Corridor.empty());
        BuildPathGeometry(Data, Geometry);
        // The geometry needs its own copy of the corridor, as PrepareRegionQuery refuses a
        // geometry whose corridor is empty.
        Geometry.Corridor = Data.Corridor;
    }
    // Stops at the first step that fails, so after a false the later members may still hold
    // earlier contents. The order is fixed: the query is prepared from the located window, the
    // region is built from the query, and the walls are measured from location and region
    // together.
    bool Analyse(const FVector& Pawn)
    {
        FOstraUnifiedRegionQuery Query;
        return LocateOnPath(Geometry, Pawn, Tuning, Location) && PrepareRegionQuery(Geometry, Location, Path.get(), nullptr, Tuning, Query) &&
               BuildRegion(Query, Region) && BuildWalls(Location, Region, Walls);
    }

    FOstraUnifiedPathTuning Tuning;
    std::shared_ptr<FNavigationPath> Path;
    FOstraUnifiedPathData Data;
    FOstraUnifiedPathGeometry Geometry;
    FOstraUnifiedPathLocation Location;
    FOstraUnifiedPathRegion Region;
    FOstraUnifiedPathWalls Walls;
};

// Recast decides how the floor is cut into polygons, so the test checks rules and not exact
// counts: at most 48 polygons, a centre for each, no edge twice and a long wall on either side.
TEST_F(UnifiedPathRegion, CollectsThePolygonsAroundTheWindowAndTheCorridorsWallsOnBothSides)
{
    ASSERT_TRUE(Analyse(FVector(0, 20, 0)));
    EXPECT_NE(Region.StartPolygon, INVALID_NAVNODEREF);
    EXPECT_FALSE(Region.Polygons.empty());
    EXPECT_LE(Region.Polygons.size(), 48u);
    EXPECT_EQ(Region.Polygons.size(), Region.PolygonCenters.size());
    EXPECT_GE(Region.BuildMilliseconds, 0.0);

    // Each edge once, in either order of its ends.
    for (size_t A = 0; A < Region.Edges.size(); ++A)
        for (size_t B = A + 1; B < Region.Edges.size(); ++B)
        {
            const FOstraUnifiedBoundaryEdge& First = Region.Edges[A];
            const FOstraUnifiedBoundaryEdge& Second = Region.Edges[B];
            const bool bSame = (First.Start.Equals(Second.Start, 2.0) && First.End.Equals(Second.End, 2.0)) ||
                               (First.Start.Equals(Second.End, 2.0) && First.End.Equals(Second.Start, 2.0));
            EXPECT_FALSE(bSame) << A << " and " << B;
        }

    // The long walls of the corridor become walls on either side, their normals pointing at the path (reaching
    // far beyond the window, they take no part in the sections).
    bool bLeft = false;
    bool bRight = false;
    for (const FOstraUnifiedWall& Wall : Walls.Walls)
    {
        // Skips edges that run across the corridor or start near its middle, leaving its long
        // sides.
        if (std::abs(Wall.End.X - Wall.Start.X) < 50 || std::abs(Wall.Start.Y) < 100)
            continue;
        // The path lies at about Y 0, so the sign of Y gives the side and the normal points back
        // across. The pawn at X 0 is about 1200 along the path, which puts its window at about X
        // -200 to 300, and the long walls end outside that.
        const bool bNegative = Wall.Start.Y < 0;
        EXPECT_EQ(Wall.bOnNegativeSide, bNegative);
        EXPECT_NEAR(Wall.Normal.Y, bNegative ? 1.0 : -1.0, 1e-3) << Wall.Start.Y;
        EXPECT_TRUE(Wall.bOutsideWindow);
        (bNegative ? bRight : bLeft) = true;
    }
    EXPECT_TRUE(bLeft);
    EXPECT_TRUE(bRight);
}

TEST_F(UnifiedPathRegion, SeedsTheNearestCorridorPolygonWhenNoneIsNearTheWindow)
{
    ASSERT_TRUE(LocateOnPath(Geometry, FVector(0, 0, 0), Tuning, Location));
    FOstraUnifiedRegionQuery Query;
    ASSERT_TRUE(PrepareRegionQuery(Geometry, Location, Path.get(), nullptr, Tuning, Query));
    // The window lies far off the corridor; the located point stays in it.
    for (FOstraUnifiedWindowSegment& Segment : Location.WindowSegments)
    {
        // The window is moved after PrepareRegionQuery and must still reach BuildRegion: the test
        // counts on the query reading this Location, not a copy of its segments.
        Segment.Start.Y += 3000;
        Segment.End.Y += 3000;
    }
    ASSERT_TRUE(BuildRegion(Query, Region));
    const NavNodeRef Under = Mesh->FindNearestPoly(Location.Point, FVector(10, 10, 100));
    EXPECT_EQ(Region.StartPolygon, Under);
    EXPECT_EQ(Region.Polygons, std::vector<NavNodeRef>{Under}) << "no neighbour is near the window";

    // A region needs a corridor, a valid location and a path found on a Recast mesh.
    FOstraUnifiedPathGeometry NoCorridor = Geometry;
    NoCorridor.Corridor.clear();
    EXPECT_FALSE(PrepareRegionQuery(NoCorridor, Location, Path.get(), nullptr, Tuning, Query));
    EXPECT_FALSE(PrepareRegionQuery(Geometry, FOstraUnifiedPathLocation(), Path.get(), nullptr, Tuning, Query));
    const FNavigationPath Elsewhere(std::vector<FVector>{FVector(0, 0, 0), FVector(100, 0, 0)});
    EXPECT_FALSE(PrepareRegionQuery(Geometry, Location, &Elsewhere, nullptr, Tuning, Query));
    // The query was usable earlier in this test. A refused preparation has to leave it unusable,
    // so that BuildRegion does not run on the old contents.
    EXPECT_FALSE(Query.IsUsable());
    EXPECT_FALSE(BuildRegion(Query, Region));
}
TEST_F(UnifiedPathRegion, TheCorridorsSectionsAreBoundedByItsEdgesAndChainAlongIt)
{
    // Every step in turn into the analysis record, as the follower runs them.
    FOstraUnifiedPathAnalysis Analysis;
    Analysis.Geometry = Geometry;
    Analysis.bHasPath = !Geometry.Points.empty();
    const FVector Pawn(0, 20, 0);
    FOstraUnifiedRegionQuery Query;
    // Records a stage when its step succeeded and passes the result on, so the call can sit inside
    // an assertion.
    auto Mark = [&](bool bDone, uint8 Stage) {
        if (bDone)
            Analysis.StageFlags |= Stage;
        return bDone;
    };
    ASSERT_TRUE(Mark(LocateOnPath(Analysis.Geometry, Pawn, Tuning, Analysis.Location), EOstraUnifiedAnalysisStage::Located));
    ASSERT_TRUE(PrepareRegionQuery(Analysis.Geometry, Analysis.Location, Path.get(), nullptr, Tuning, Query));
    Mark(BuildRegion(Query, Analysis.Region), EOstraUnifiedAnalysisStage::RegionBuilt);
    Mark(BuildWalls(Analysis.Location, Analysis.Region, Analysis.Walls), EOstraUnifiedAnalysisStage::WallsBuilt);
    Mark(BuildSections(Analysis.Location, Analysis.Region, &Analysis.Walls, nullptr, Tuning.Section, Analysis.Sections), EOstraUnifiedAnalysisStage::SectionsBuilt);
    // The four stage bits together make 0x0F, so this one check covers the steps above whose
    // results are not looked at.
    EXPECT_EQ(Analysis.StageFlags, 0x0F);

    const FOstraUnifiedPathSections& Sections = Analysis.Sections;
    ASSERT_FALSE(Sections.Sections.empty());
    EXPECT_EQ(Sections.WindowStart, Analysis.Location.WindowStart);
    std::vector<int32> Selected;
    for (const FOstraUnifiedPathSection& Section : Sections.Sections)
    {
        // One gap across the walkable floor between the walls' inner faces at 200 either side.
        ASSERT_EQ(Section.Gaps.size(), 1u) << Section.Distance;
        const FOstraUnifiedPathGap& Gap = Section.Gaps[0];
        // The wall faces are 400 apart, but Recast keeps the walkable mesh an agent radius away
        // from obstacles, so the gap has to be narrower than that.
        EXPECT_GT(Gap.Width, 200);
        EXPECT_LT(Gap.Width, 400);
        EXPECT_NEAR(Gap.Center.Y, 0, 40);
        EXPECT_EQ(Gap.LeftSourceKind, EOstraUnifiedHitSource::RegionEdge);
        EXPECT_EQ(Gap.RightSourceKind, EOstraUnifiedHitSource::RegionEdge);
        Selected.push_back(int32(Selected.size()));
    }
    std::vector<int32> Chosen;
    // One entry comes back per selected section: the index of the gap chosen in it. With a single
    // gap in each section that is 0 throughout.
    EXPECT_TRUE(FindGapPath(Sections, Selected, Pawn, FVector(300, 0, 0), &Analysis.Walls, Chosen));
    EXPECT_EQ(Chosen, std::vector<int32>(Selected.size(), 0));

    Analysis.Reset();
    EXPECT_FALSE(Analysis.bHasPath);
    EXPECT_EQ(Analysis.StageFlags, 0);
    EXPECT_TRUE(Analysis.Sections.Sections.empty());
    EXPECT_EQ(Analysis.Location.SegmentIndex, -1);
    EXPECT_TRUE(Analysis.Geometry.Segments.empty());
}

// A pillar (X and Y -100..100) standing in the open floor, the path passing beside it.
class UnifiedPathPillar : public RoadsNavMeshScene
{
protected:
    // The straight line between the two ends runs through the pillar, so the path found on the
    // mesh has to bend round it.
    void SetUp() override
    {
        RoadsNavMeshScene::SetUp();
        SpawnPillar();
        Mesh = BuildMesh();
        ASSERT_NE(Mesh, nullptr);
        const FPathFindingResult Found = ARecastNavMesh::FindPath(FNavAgentProperties(), Query(nullptr, FVector(-800, 0, 0), FVector(800, 0, 0)));
        ASSERT_EQ(Found.Result, ENavigationQueryResult::Success);
        Path = Found.Path;
        FOstraUnifiedPathData Data;
        Data.Points = Path->PathPoints;
        Data.Corridor = Path->CastPath<FNavMeshPath>()->PathCorridor;
        BuildPathGeometry(Data, Geometry);
        Geometry.Corridor = Data.Corridor;
    }

    std::shared_ptr<FNavigationPath> Path;
    FOstraUnifiedPathGeometry Geometry;
};

TEST_F(UnifiedPathPillar, SectionsBesideThePillarOpenOnEitherSideAndTheChainKeepsClearOfIt)
{
    const FOstraUnifiedPathTuning Tuning;
    FOstraUnifiedPathLocation Location;
    FOstraUnifiedRegionQuery Query;
    FOstraUnifiedPathRegion Region;
    FOstraUnifiedPathWalls Walls;
    FOstraUnifiedPathSections Sections;
    ASSERT_TRUE(LocateOnPath(Geometry, FVector(-150, 0, 0), Tuning, Location));
    ASSERT_TRUE(PrepareRegionQuery(Geometry, Location, Path.get(), nullptr, Tuning, Query));
    ASSERT_TRUE(BuildRegion(Query, Region));
    ASSERT_TRUE(BuildWalls(Location, Region, Walls));
    ASSERT_TRUE(BuildSections(Location, Region, &Walls, nullptr, Tuning.Section, Sections));
    ASSERT_FALSE(Sections.Sections.empty());

    auto InPillar = [](const FVector& Point) { return std::abs(Point.X) < 100 && std::abs(Point.Y) < 100; };
    // One section is enough, as others in the window may lie before or behind the pillar. It must
    // be cut within 60 of the pillar's middle, have two or more gaps, and have a rejected span
    // centred in the pillar.
    bool bSplit = false;
    std::vector<int32> Selected;
    for (const FOstraUnifiedPathSection& Section : Sections.Sections)
    {
        for (const FOstraUnifiedPathGap& Gap : Section.Gaps)
            EXPECT_FALSE(InPillar(Gap.Center)) << Section.Distance;
        // Across the pillar: free ground on both sides of it, the pillar itself between them.
        if (Section.Gaps.size() >= 2 && std::abs(Section.Point.X) < 60)
            for (const FOstraUnifiedRejectedSpan& Span : Section.RejectedSpans)
                bSplit |= Span.Code == EOstraUnifiedSpanCode::NeitherOpen && InPillar(Span.Center);
        Selected.push_back(int32(Selected.size()));
    }
    EXPECT_TRUE(bSplit);
    std::vector<int32> Chosen;
    ASSERT_TRUE(FindGapPath(Sections, Selected, Location.Point, FVector(250, Location.Point.Y, 0), &Walls, Chosen));
    for (size_t Index = 0; Index < Chosen.size(); ++Index)
    {
        // Chosen runs parallel to Selected, which lists the sections in order from 0, so Index
        // names the section as well. With a partial selection the section would be
        // Selected[Index].
        const FOstraUnifiedPathGap& Gap = Sections.Sections[Index].Gaps[size_t(Chosen[Index])];
        EXPECT_FALSE(InPillar(Gap.Center));
    }
}

} // namespace
