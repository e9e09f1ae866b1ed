// Polygon, portal and wall queries on a mesh of two rooms joined by a door and a link over their wall, cut into
// several tiles: neighbours and their portal edges, walls under a filter, a corridor's portals (across a link too),
// polygons that are gone, and queries that allocate nothing once their buffers have grown.
#include "AllocationCounter.h"
#include "Core/Log.h"
#include "Core/Tasks.h"
#include "Navigation/NavLinkComponent.h"
#include "Navigation/NavModifierComponent.h"
#include "Navigation/NavigationPath.h"
#include "NavigationTestScene.h"

#include <DetourNavMesh.h>


namespace
{
double Cross2D(const FVector& A, const FVector& B) { return A.X * B.Y - A.Y * B.X; }

// Rooms X -1000..0 and 0..1000, Y -1000..1000, split by a wall along X = 0 with a door across Y -100..100 whose
// passage is an obstacle area, and a link over the wall at Y -600. Tiles of 16 m cut the floor into nine.
class NavPolygonTest : public FNavigationTest
{
protected:
    void SetUp() override
    {
        FNavigationTest::SetUp();
        Door = AddRoomsWithDoor();
        auto* Links = Cast<UNavLinkComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UNavLinkComponent::StaticClass()));
        FNavigationLink Link;
        Link.Left = FVector(-100, -600, 0);
        Link.Right = FVector(100, -600, 0);
        Links->Links = {Link};
        ASSERT_NE(Build(), nullptr);
        ASSERT_GT(NavMesh()->GetNavMeshTilesCount(), 1);
    }
    // Every ground polygon of the mesh.
    std::vector<NavNodeRef> GroundPolys() const
    {
        std::vector<NavNodeRef> Polys;
        ARecastNavMesh::FReadScope Scope(*NavMesh());
        const dtNavMesh* Mesh = NavMesh()->GetRecastMesh();
        for (int Index = 0; Index < Mesh->getMaxTiles(); ++Index)
        {
            const dtMeshTile* Tile = Mesh->getTile(Index);
            for (int Poly = 0; Tile && Tile->header && Poly < Tile->header->polyCount; ++Poly)
            {
                if (Tile->polys[Poly].getType() == DT_POLYTYPE_GROUND)
                {
                    Polys.push_back(NavNodeRef(Mesh->getPolyRefBase(Tile) | dtPolyRef(Poly)));
                }
            }
        }
        return Polys;
    }
    double Perimeter(NavNodeRef Poly) const
    {
        FNavPolyVertices Vertices;
        EXPECT_TRUE(NavMesh()->GetPolyVerts(Poly, Vertices));
        double Length = 0.0;
        for (int32 Index = 0; Index < Vertices.Num; ++Index)
        {
            Length += FVector::Dist(Vertices.Vertices[size_t(Index)], Vertices.Vertices[size_t((Index + 1) % Vertices.Num)]);
        }
        return Length;
    }
    static double TotalLength(const std::vector<FNavigationPortalEdge>& Edges)
    {
        double Length = 0.0;
        for (const FNavigationPortalEdge& Edge : Edges)
        {
            Length += Edge.GetLength();
        }
        return Length;
    }
    UNavModifierComponent* Door = nullptr;

    // How far the point lies from the polygon's surface.
    double DistanceToPoly(NavNodeRef Poly, const FVector& Point) const
    {
        FVector Closest;
        EXPECT_TRUE(NavMesh()->GetClosestPointOnPoly(Poly, Point, Closest));
        return FVector::Dist(Closest, Point);
    }
};

TEST_F(NavPolygonTest, NeighboursAndTheirPortalsNameEachOtherAcrossEdgesAndTileBorders)
{
    const std::vector<NavNodeRef> Polys = GroundPolys();
    ASSERT_GT(Polys.size(), 9u);
    int32 Portals = 0;
    std::vector<NavNodeRef> Refs, Back;
    std::vector<FNavigationPortalEdge> Edges, BackEdges;
    for (const NavNodeRef Poly : Polys)
    {
        ASSERT_TRUE(NavMesh()->GetPolyNeighbors(Poly, Refs));
        ASSERT_TRUE(NavMesh()->GetPolyNeighbors(Poly, Edges));
        ASSERT_EQ(Edges.size(), Refs.size());
        FVector Centre, NeighbourCentre;
        ASSERT_TRUE(NavMesh()->GetPolyCenter(Poly, Centre));
        for (size_t Index = 0; Index < Edges.size(); ++Index)
        {
            const FNavigationPortalEdge& Edge = Edges[Index];
            EXPECT_EQ(Edge.ToRef, Refs[Index]);
            ASSERT_NE(Edge.ToRef, INVALID_NAVNODEREF);
            ASSERT_TRUE(NavMesh()->GetPolyCenter(Edge.ToRef, NeighbourCentre));
            // The portal lies on both polygons, with the neighbour ahead and the left end on the left.
            EXPECT_LT(DistanceToPoly(Poly, Edge.GetMiddlePoint()), 1.0);
            EXPECT_LT(DistanceToPoly(Edge.ToRef, Edge.GetMiddlePoint()), 1.0);
            EXPECT_GT(Cross2D(Edge.Right - Edge.Left, NeighbourCentre - Centre), 0.0) << Poly << " -> " << Edge.ToRef;
            // The neighbour's portal back is the same edge, its ends swapped.
            ASSERT_TRUE(NavMesh()->GetPolyNeighbors(Edge.ToRef, BackEdges));
            const auto Found = std::find_if(BackEdges.begin(), BackEdges.end(), [&](const FNavigationPortalEdge& Other) { return Other.ToRef == Poly; });
            ASSERT_NE(Found, BackEdges.end());
            EXPECT_LT(FVector::Dist(Found->Left, Edge.Right), 1.0);
            EXPECT_LT(FVector::Dist(Found->Right, Edge.Left), 1.0);
            ++Portals;
        }
    }
    EXPECT_GT(Portals, 0);
}

TEST_F(NavPolygonTest, WallsAreTheEdgesWithoutANeighbourThatPassesTheFilter)
{
    const uint8 Obstacle = uint8(AreaID<UNavArea_Obstacle>());
    const auto NoObstacle = NavMesh()->GetDefaultQueryFilter()->GetCopy();
    NoObstacle->SetExcludedArea(Obstacle);
    std::vector<FNavigationPortalEdge> Walls, Closed, Edges;
    int32 BesideTheDoor = 0;
    for (const NavNodeRef Poly : GroundPolys())
    {
        ASSERT_TRUE(NavMesh()->GetPolyWallSegments(Poly, nullptr, nullptr, Walls));
        ASSERT_TRUE(NavMesh()->GetPolyNeighbors(Poly, Edges));
        EXPECT_LE(Walls.size(), size_t(ARecastNavMesh::MaxPolyWallSegments));
        for (const FNavigationPortalEdge& Wall : Walls)
        {
            EXPECT_EQ(Wall.ToRef, INVALID_NAVNODEREF);
            EXPECT_LT(DistanceToPoly(Poly, Wall.GetMiddlePoint()), 1.0);
        }
        // Walls and portals share out the polygon's outline, tile borders included.
        EXPECT_NEAR(TotalLength(Walls) + TotalLength(Edges), Perimeter(Poly), 0.5) << Poly;

        // A neighbour in an excluded area is a wall; a polygon of that area keeps its own walls.
        ASSERT_TRUE(NavMesh()->GetPolyWallSegments(Poly, NoObstacle.get(), World(), Closed));
        double Excluded = 0.0;
        for (const FNavigationPortalEdge& Edge : Edges)
        {
            uint8 Area = 0;
            ASSERT_TRUE(NavMesh()->GetPolyAreaID(Edge.ToRef, Area));
            Excluded += Area == Obstacle ? Edge.GetLength() : 0.0;
        }
        EXPECT_NEAR(TotalLength(Closed), TotalLength(Walls) + Excluded, 0.5) << Poly;
        BesideTheDoor += Excluded > 0.0 ? 1 : 0;
    }
    EXPECT_GT(BesideTheDoor, 0);
    // Flags the filter refuses close the edges of their polygons alike.
    const auto NoFlags = NavMesh()->GetDefaultQueryFilter()->GetCopy();
    NoFlags->SetExcludeFlags(0xffff);
    const NavNodeRef Poly = NavMesh()->FindNearestPoly(FVector(-500, 500, 0), FVector(5, 5, 100));
    ASSERT_TRUE(NavMesh()->GetPolyWallSegments(Poly, NoFlags.get(), nullptr, Closed));
    EXPECT_NEAR(TotalLength(Closed), Perimeter(Poly), 0.5);
}

TEST_F(NavPolygonTest, ACorridorsPortalEdgesAreMadeOnDemandAndNameTheNextPolygonAlsoAcrossALink)
{
    FPathFindingQuery Query;
    Query.StartLocation = FVector(-400, -600, 0);
    Query.EndLocation = FVector(400, -600, 0);
    const FPathFindingResult Found = System->FindPathSync(FNavAgentProperties(), Query);
    ASSERT_TRUE(Found.IsSuccessful());
    const FNavMeshPath* Path = Found.Path->CastPath<FNavMeshPath>();
    ASSERT_NE(Path, nullptr);
    const std::vector<FNavigationPortalEdge>& Edges = Path->GetPathCorridorEdges();
    ASSERT_EQ(Edges.size() + 1, Path->PathCorridor.size());
    int32 LinkEnds = 0;
    for (size_t Index = 0; Index < Edges.size(); ++Index)
    {
        EXPECT_EQ(Edges[Index].ToRef, Path->PathCorridor[Index + 1]);
        // A link's portals are its ends, points on the ground at X -100 and 100.
        if (Edges[Index].GetLength() < 0.001)
        {
            EXPECT_NEAR(std::abs(Edges[Index].Left.X), 100.0, 5.0);
            ++LinkEnds;
        }
    }
    EXPECT_EQ(LinkEnds, 2) << "the way is over the link, the door being an obstacle";
    EXPECT_EQ(&Path->GetPathCorridorEdges(), &Edges) << "made once";

    std::vector<FNavigationPortalEdge> Direct;
    EXPECT_TRUE(NavMesh()->GetCorridorPortalEdges(Path->PathCorridor, Direct));
    EXPECT_EQ(Direct.size(), Edges.size());
    EXPECT_TRUE(FNavMeshPath().GetPathCorridorEdges().empty()) << "no mesh, no portals";
}

TEST_F(NavPolygonTest, APolygonThatIsNotInTheMeshAnswersEmptyWithALogLine)
{
    // A floor of its own far off, in a tile of its own; then taken away.
    UBoxComponent* Far = AddFloor(FVector(5000, 0, 0), 300, 300);
    Frame();
    const NavNodeRef Gone = NavMesh()->FindNearestPoly(FVector(5000, 0, 0), FVector(5, 5, 100));
    ASSERT_NE(Gone, INVALID_NAVNODEREF);
    Far->DestroyComponent();
    Frame();
    ASSERT_EQ(NavMesh()->FindNearestPoly(FVector(5000, 0, 0), FVector(5, 5, 100)), INVALID_NAVNODEREF);

    for (const NavNodeRef Poly : {Gone, INVALID_NAVNODEREF, NavNodeRef(0xffffffffffull)})
    {
        FLogCapture Log;
        std::vector<NavNodeRef> Refs = {7};
        std::vector<FNavigationPortalEdge> Edges(3), Walls(3);
        EXPECT_FALSE(NavMesh()->GetPolyNeighbors(Poly, Refs));
        EXPECT_FALSE(NavMesh()->GetPolyNeighbors(Poly, Edges));
        EXPECT_FALSE(NavMesh()->GetPolyWallSegments(Poly, nullptr, nullptr, Walls));
        EXPECT_TRUE(Refs.empty() && Edges.empty() && Walls.empty()) << Poly;
        EXPECT_EQ(Log.Count("is not in the mesh"), 3) << Poly;
    }
    FLogCapture Log;
    std::vector<FNavigationPortalEdge> Edges;
    const NavNodeRef Kept = NavMesh()->FindNearestPoly(FVector(-500, 500, 0), FVector(5, 5, 100));
    EXPECT_FALSE(NavMesh()->GetCorridorPortalEdges({Kept, Gone}, Edges));
    EXPECT_TRUE(Edges.empty());
    EXPECT_TRUE(Log.Contains("share no edge"));
}

TEST_F(NavPolygonTest, PolygonQueriesAllocateNothingOnceTheirBuffersHaveGrown)
{
    const std::vector<NavNodeRef> Polys = GroundPolys();
    std::vector<NavNodeRef> Refs;
    std::vector<FNavigationPortalEdge> Edges, Walls, Corridor;
    FPathFindingQuery Query;
    Query.StartLocation = FVector(-400, -600, 0);
    Query.EndLocation = FVector(400, 500, 0);
    const FPathFindingResult Found = System->FindPathSync(FNavAgentProperties(), Query);
    ASSERT_TRUE(Found.IsSuccessful());
    const std::vector<NavNodeRef>& PathCorridor = Found.Path->CastPath<FNavMeshPath>()->PathCorridor;
    const auto RunAll = [&] {
        size_t Answers = 0;
        for (const NavNodeRef Poly : Polys)
        {
            NavMesh()->GetPolyNeighbors(Poly, Refs);
            NavMesh()->GetPolyNeighbors(Poly, Edges);
            NavMesh()->GetPolyWallSegments(Poly, nullptr, nullptr, Walls);
            Answers += Refs.size() + Edges.size() + Walls.size();
        }
        NavMesh()->GetCorridorPortalEdges(PathCorridor, Corridor);
        return Answers + Corridor.size();
    };
    const size_t Warm = RunAll();
    const QSAllocationCounter::FScope Scope;
    EXPECT_EQ(RunAll(), Warm);
    EXPECT_EQ(Scope.ThisThread(), 0u);
    // The counter counts: a buffer that has to grow allocates.
    std::vector<FNavigationPortalEdge> Cold;
    NavMesh()->GetPolyWallSegments(NavMesh()->FindNearestPoly(FVector(-950, 950, 0), FVector(5, 5, 100)), nullptr, nullptr, Cold);
    ASSERT_FALSE(Cold.empty()) << "a corner has walls";
    EXPECT_GT(Scope.ThisThread(), 0u);
}
TEST_F(NavPolygonTest, WallAndPortalQueriesOnWorkersWhileTilesAreRebuiltSeeEachTileWholeBeforeOrAfter)
{
    // Each worker holds the mesh for one polygon's queries at a time: its walls and portals then share out its
    // outline, which a half-built tile would not give.
    const std::vector<FVector> Points = {FVector(-150, 0, 0), FVector(0, 0, 0), FVector(150, 50, 0), FVector(-700, 700, 0), FVector(600, -400, 0)};
    std::atomic<bool> bStop{false};
    std::atomic<int32> Whole{0}, Broken{0};
    std::vector<FTaskHandle> Workers;
    for (int32 Worker = 0; Worker < std::max(2, FTasks::NumWorkers()); ++Worker)
    {
        Workers.push_back(FTasks::Launch([&, Worker] {
            std::vector<FNavigationPortalEdge> Walls, Portals;
            FNavPolyVertices Vertices;
            for (size_t Step = size_t(Worker); !bStop.load() || Step < size_t(Worker) + Points.size(); ++Step)
            {
                ARecastNavMesh::FReadScope Scope(*NavMesh());
                const NavNodeRef Poly = NavMesh()->FindNearestPoly(Points[Step % Points.size()], FVector(5, 5, 100));
                if (Poly == INVALID_NAVNODEREF || !NavMesh()->GetPolyVerts(Poly, Vertices) || !NavMesh()->GetPolyWallSegments(Poly, nullptr, nullptr, Walls) ||
                    !NavMesh()->GetPolyNeighbors(Poly, Portals))
                {
                    ++Broken;
                    continue;
                }
                double Outline = 0.0;
                for (int32 Index = 0; Index < Vertices.Num; ++Index)
                {
                    Outline += FVector::Dist(Vertices.Vertices[size_t(Index)], Vertices.Vertices[size_t((Index + 1) % Vertices.Num)]);
                }
                ++(std::abs(TotalLength(Walls) + TotalLength(Portals) - Outline) < 0.5 ? Whole : Broken);
            }
        }));
    }
    for (int32 Round = 0; Round < 8; ++Round)
    {
        Door->SetNavigationRelevancy(Round % 2 == 0);
        Frame();
    }
    bStop = true;
    for (const FTaskHandle& Worker : Workers)
    {
        Worker.WaitRunningIfNotStarted();
    }
    EXPECT_EQ(Broken.load(), 0);
    EXPECT_GT(Whole.load(), 0);
}
} // namespace
