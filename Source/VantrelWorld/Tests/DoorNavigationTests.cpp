/*
 * Spawns walls, floor and doors into a test world, builds the navigation mesh from them and checks
 * how paths cross, price and mark those doors. The path tests lay the rooms first, then the doors,
 * and call Build before they ask for any path or polygon area, since the queries read the mesh as
 * built. Costs tell a passable door from a locked one, and projected points tell where a leaf
 * lies. The last test needs no rooms and reads the navigation system's list of dirty areas
 * instead.
 */
#include "AI/AIController.h"
#include "AI/PathFollowingComponent.h"
#include "DoorTestTypes.h"
#include "Doors/DoorNavigation.h"
#include "Doors/VantrelNavLinkProxy.h"
#include "Framework/BoxComponent.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/RecastNavMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Doors on navigation meshes that Recast builds from boxes: a floor with its top at Z 0, X and Y -1000..1000, split
// by a wall along X = 0 with doorways of 120 whose doors (wings of 100) stand in them.
class FDoorNavigationTest : public FDoorTest
{
protected:
    void SetUp() override
    {
        FDoorTest::SetUp();
        System = UNavigationSystemV1::GetCurrent(World());
        // A fatal failure here keeps gtest from running the test body, so the helpers below use
        // System without checking it.
        ASSERT_NE(System, nullptr);
        // Its bottom on the floor: the door's origin stands 90 above it.
        Wing = WingMeshAbove(-90.0);
    }
    // Extent holds half sizes: an extent of 50 in Z around a centre at Z -50 gives a box from -100
    // to 0.
    UBoxComponent* AddBox(const FVector& Centre, const FVector& Extent)
    {
        AActor* Actor = World()->SpawnActor<AActor>();
        auto* Box = Cast<UBoxComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(Extent);
        Box->SetWorldTransform(FTransform(FQuat(), Centre));
        return Box;
    }
    // The wall along X = 0 with doorways centred on the Ys given (ascending), each 120 wide.
    void AddRooms(const std::vector<double>& Doorways)
    {
        AddBox(FVector(0, 0, -50), FVector(1000, 1000, 50));
        // From is the Y where the next piece of wall starts. For doorways at 0 and 600 the pieces
        // run -1000..-60, 60..540 and 660..1000. Doorways must lie more than 120 apart and more
        // than 60 from the floor's edges, or a piece gets a half length of zero or less.
        double From = -1000.0;
        for (double Y : Doorways)
        {
            // For the doorway at 600, From is 60: the centre is (60 + 540) / 2 = 300 and the half
            // length (540 - 60) / 2 = 240. The wall is 20 thick and 200 high.
            AddBox(FVector(0, (From + Y - 60.0) / 2.0, 100), FVector(10, (Y - 60.0 - From) / 2.0, 100));
            From = Y + 60.0;
        }
        // The piece after the last doorway. Without doorways From is still -1000, so this one box
        // closes the whole wall.
        AddBox(FVector(0, (From + 1000.0) / 2.0, 100), FVector(10, (1000.0 - From) / 2.0, 100));
    }
    // The actor stands at the hinge, 50 below the doorway's centre in Y. For a doorway at 0 the
    // wing of 100 reaches from -50 to 50 and leaves a gap of 10 at each side of the opening.
    ARecordingDoor* AddDoor(double DoorwayY, EDoorState State, uint32 Seed)
    {
        return SpawnDoor(FVector(0, DoorwayY - 50.0, 90), [&](ARecordingDoor& Door) {
            Door.DoorMesh->SetStaticMesh(Wing);
            // The wing carves nothing: its leaf obstacle stands for it on the mesh.
            Door.DoorMesh->SetCanEverAffectNavigation(false);
            // The door's origin in the middle of the doorway, the leaf's box on the middle of the wing.
            Door.Origin->SetRelativeLocation(FVector(0, 50, 0));
            Door.DoorTrigger->SetRelativeLocation(FVector(0, 50, 0));
            Door.DoorState = State;
        }, Seed);
    }
    // Null when no navigation data is ready after the build. Tests assert on the result before
    // they go on to the helpers that dereference NavMesh().
    ARecastNavMesh* Build()
    {
        System->Build();
        return System->GetReadyNavData();
    }
    ARecastNavMesh* NavMesh() const { return Cast<ARecastNavMesh>(System->GetDefaultNavDataInstance()); }
    // Searches synchronously and only returns the path: nobody follows it until a test hands it to
    // a controller. Null stands for a failed search.
    std::shared_ptr<FNavigationPath> FindPath(const FVector& Start, const FVector& End) const
    {
        FPathFindingQuery Query;
        Query.NavData = System->GetDefaultNavDataInstance();
        Query.StartLocation = Start;
        Query.EndLocation = End;
        FPathFindingResult Result = System->FindPathSync(FNavAgentProperties(), Query);
        return Result.IsSuccessful() ? Result.Path : nullptr;
    }
    // The mesh is asked for the number of an area class, so no test depends on the order in which
    // areas were registered.
    template <typename TArea>
    int32 AreaID() const
    {
        return NavMesh()->GetAreaID(TArea::StaticClass());
    }
    // The area of the polygon found over the point with the extent (5, 5, 100), -1 without one.
    int32 ProjectedArea(const FVector& Point) const
    {
        // The narrow extent of 5 keeps the hit close under the point, while 100 in Z lets a point
        // at Z 50 search from -50 to 150 and so reach the floor at 0. The area is read only after
        // a successful projection, as NodeRef means nothing before it.
        FNavLocation Found;
        uint8 Area = 0;
        return NavMesh()->ProjectPoint(Point, Found, FVector(5, 5, 100)) && NavMesh()->GetPolyAreaID(Found.NodeRef, Area) ? int32(Area) : -1;
    }
    UNavigationSystemV1* System = nullptr;
    UStaticMesh* Wing = nullptr;
};
} // namespace

// EDoorState::Open says that the door may be passed, not that it has swung: the leaf starts closed
// in the doorway, and the path gets by it over the link.
TEST_F(FDoorNavigationTest, AnOpenDoorIsCrossedByItsLinkAndItsLeafMarksTheObstacleAreaWhereItRests)
{
    AddRooms({0.0});
    ARecordingDoor* Door = AddDoor(0.0, EDoorState::Open, 1);
    ASSERT_NE(Build(), nullptr);
    const int32 Obstacle = AreaID<UNavArea_Obstacle>();
    const int32 Default = AreaID<UNavArea_Default>();
    auto Path = FindPath(FVector(-500, 0, 0), FVector(500, 0, 0));
    ASSERT_NE(Path, nullptr);
    const auto& Points = Path->GetPathPoints();
    const auto Link = std::find_if(Points.begin(), Points.end(), [](const FNavPathPoint& Point) { return Point.IsOffMeshLinkStart(); });
    ASSERT_NE(Link, Points.end()) << "the door is crossed by its link";
    EXPECT_NEAR(Link->Location.X, -100.0, 5.0) << "from O + 2V on the near side";
    EXPECT_EQ(int32(Link->GetAreaID()), Default) << "in the link's area";
    // The way is about 1000 long and costs in that order at a factor of one, so the bound of
    // 1000000 separates a free crossing from one that pays for the obstacle area.
    EXPECT_LT(Path->GetCost(), 1000000.0);
    EXPECT_FALSE(VantrelDoors::PathCrossesLockedDoor(World(), Path.get()));
    EXPECT_EQ(ProjectedArea(FVector(0, 0, 50)), Obstacle) << "the closed leaf of a passable door is an obstacle";

    Door->Open(nullptr);
    // Five steps of 0.25 make 1.25 seconds, enough for the full swing. The assertion takes the
    // absolute value, so either sign of the alpha will do.
    Step(0.25f, 5);
    ASSERT_FLOAT_EQ(std::abs(Door->GetOpenAlpha()), 1.0f);
    // A tick without time leaves the leaf where it is and gives the navigation system a turn to
    // take up its final place.
    Step(0.0f);
    // Under the swung leaf, towards the wing's free end (the part by the hinge is too near the wall for the mesh).
    const FVector Leaf = Door->DoorTrigger->GetComponentTransform().TransformPosition(FVector(0, 25, 0));
    EXPECT_EQ(ProjectedArea(FVector(Leaf.X, Leaf.Y, 50)), Obstacle) << "under the swung leaf, after the navigation tick";
    // Fails if the leaf were marked at its new place while the mark of its closed place stayed
    // behind.
    EXPECT_EQ(ProjectedArea(FVector(0, 0, 50)), Default) << "the doorway is clear";
}

// A locked door must not make the search fail, even as the only way through. The price and
// PathCrossesLockedDoor tell the caller what the path runs into.
TEST_F(FDoorNavigationTest, ALockedDoorLetsAPathThroughOnlyAtAnObstaclesCostAndTheAISeesItLocked)
{
    AddRooms({0.0});
    AddDoor(0.0, EDoorState::Locked, 1);
    ASSERT_NE(Build(), nullptr);
    auto Path = FindPath(FVector(-500, 0, 0), FVector(500, 0, 0));
    ASSERT_NE(Path, nullptr) << "no other way: through the locked door";
    EXPECT_GT(Path->GetCost(), 1000000.0);
    EXPECT_TRUE(VantrelDoors::PathCrossesLockedDoor(World(), Path.get()));
}

TEST_F(FDoorNavigationTest, ASecondOpenDoorTakesThePathThatALockedOneWouldCost)
{
    AddRooms({0.0, 600.0});
    AddDoor(0.0, EDoorState::Locked, 1);
    AddDoor(600.0, EDoorState::Open, 2);
    ASSERT_NE(Build(), nullptr);
    // The detour by Y 600 measures about 781 to the doorway and 781 back, some 1562 in all, far
    // less than the price of the locked door straight ahead.
    auto Path = FindPath(FVector(-500, 0, 0), FVector(500, 0, 0));
    ASSERT_NE(Path, nullptr);
    EXPECT_LT(Path->GetCost(), 1000000.0);
    EXPECT_FALSE(VantrelDoors::PathCrossesLockedDoor(World(), Path.get()));
    const auto& Points = Path->GetPathPoints();
    // Start and goal both lie at Y 0, so a point beyond 500 can only come from the second doorway,
    // which spans 540 to 660.
    EXPECT_TRUE(std::any_of(Points.begin(), Points.end(), [](const FNavPathPoint& Point) { return Point.Location.Y > 500.0; })) << "by the open door";
}

TEST_F(FDoorNavigationTest, APassingNPCsCurrentPathCarriesTheDoorsMarkWhileItCrossesTheTraversalArea)
{
    AddRooms({0.0});
    ARecordingDoor* Door = AddDoor(0.0, EDoorState::Open, 1);
    ASSERT_NE(Build(), nullptr);
    auto* NPC = SpawnStandingCharacter<ACharacter>(FVector(-500, 0, 3000));
    auto* Controller = World()->SpawnActor<AAIController>();
    Controller->Possess(NPC);
    auto Path = FindPath(FVector(-500, 0, 0), FVector(500, 0, 0));
    ASSERT_NE(Path, nullptr);
    // The controller follows this very path object, so the flags the door sets on the current path
    // can be read through Path. The pawn itself stays far above the door until the test moves it.
    ASSERT_TRUE(Controller->GetPathFollowingComponent()->RequestMove(FAIMoveRequest(FVector(500, 0, 0)), Path).IsValid());
    EXPECT_EQ(Path->UserFlags & ADoor::PassagePathFlag, 0u);

    // No Step follows the move: the mark has to be set, and later cleared, by the change of
    // location itself.
    NPC->SetActorLocation(Door->TraversalAreaTrigger->GetComponentLocation() + FVector(-30, 0, 0));
    EXPECT_EQ(Path->UserFlags & ADoor::PassagePathFlag, ADoor::PassagePathFlag) << "marked inside the traversal area";
    NPC->SetActorLocation(FVector(500, 0, 3000));
    EXPECT_EQ(Path->UserFlags & ADoor::PassagePathFlag, 0u) << "cleared once it left";

    // The player's path is never marked.
    auto* Player = SpawnPlayer(FVector(-500, 0, 3000), false);
    auto PlayerPath = FindPath(FVector(-500, 0, 0), FVector(500, 0, 0));
    ASSERT_NE(PlayerPath, nullptr);
    Player->SetActorLocation(Door->TraversalAreaTrigger->GetComponentLocation());
    EXPECT_EQ(PlayerPath->UserFlags, 0u);
}

// Its begin play marks its own bounds dirty for geometry and dynamic modifiers, which a registration alone does not.
TEST_F(FDoorNavigationTest, APlacedDoorLinkMarksItsBoundsDirtyWhenPlayBegins)
{
    // Areas that were dirty before the spawn must not count, so the search below starts behind
    // them.
    const size_t Before = System->GetDirtyAreas().size();
    auto* Proxy = World()->SpawnActor<AVantrelNavLinkProxy>(AVantrelNavLinkProxy::StaticClass(), FTransform(FQuat(), FVector(300, 200, 0)));
    ASSERT_NE(Proxy, nullptr);
    const FBox Bounds = Proxy->GetNavigationBounds();
    const std::vector<FNavigationDirtyArea>& Areas = System->GetDirtyAreas();
    // The start is clamped to the list's size, which keeps the iterator valid should the list have
    // shrunk meanwhile. The flags are compared as a whole, so an area with only one of the two
    // does not match.
    const auto Marked = std::find_if(Areas.begin() + ptrdiff_t(std::min(Before, Areas.size())), Areas.end(), [&](const FNavigationDirtyArea& Area) {
        return Area.Flags == (ENavigationDirtyFlag::Geometry | ENavigationDirtyFlag::DynamicModifier) && Area.Bounds.Min.Equals(Bounds.Min, 1e-6) &&
               Area.Bounds.Max.Equals(Bounds.Max, 1e-6);
    });
    EXPECT_NE(Marked, Areas.end());
}
