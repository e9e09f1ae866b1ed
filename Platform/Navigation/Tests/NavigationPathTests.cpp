// Projection, random reachable points and the synchronous search on meshes built from small scenes: results and
// their order of rules, costs with entering costs, partial paths, points with their areas and links, paths that are
// told when the mesh under them changes, path types, the search a navigation data replaces, and the path service
// that answers from the real search.
#include "AllocationCounter.h"
#include "Core/Random.h"
#include "Core/Tasks.h"
#include "Framework/Controller.h"
#include "Navigation/NavLinkComponent.h"
#include "Navigation/NavModifierComponent.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationPathService.h"
#include "NavigationTestScene.h"
#include "NavigationTestTypes.h"
#include "Object/ClassRegistration.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <thread>

// Builds navigation meshes from boxes and floors, runs searches and projections on them, and
// checks the answers. Most tests lay geometry in SetUp and in their own first lines, call Build,
// and then send queries through the navigation system; geometry added later counts only after
// another Build. The room tests share a query maker, a synchronous Find and a check of which door
// a path used, while the three-tile tests change a modifier and run a frame to see paths
// invalidated. The search defined first wraps the mesh's own, logs its calls in a static list
// behind a mutex and marks the paths it returns. That list outlives a single test, so readers
// compare against an earlier count.
const FNavPathType FTestRoadPath::Type(&FNavMeshPath::Type);
QS_IMPLEMENT_CLASS(ATestSearchNavMesh, "NavigationTests")

std::vector<ATestSearchNavMesh::FCall> ATestSearchNavMesh::Calls()
{
    // The lock is held until the returned copy is made, so the caller gets a snapshot that
    // searches on other threads cannot change while it is read.
    std::lock_guard Lock(CallsMutex());
    return CallList();
}

// Logs the call, may park a worker thread, then lets the mesh's own search do the work and marks
// the path that comes back. The mark and the path type are how a test recognises that this search
// ran.
FPathFindingResult ATestSearchNavMesh::FindPathMarked(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query)
{
    {
        // The block ends the lock before the wait and the search below. Held any longer, a parked
        // search would stop every other search, and Calls() too, at this mutex.
        std::lock_guard Lock(CallsMutex());
        // The context is recorded as a bare pointer, which keeps nothing alive: it serves to
        // compare identities, not to be dereferenced later.
        CallList().push_back({std::this_thread::get_id(), Query.AsyncQueryId, Query.AsyncContext.get()});
    }
    // Searches on the game thread pass whatever the flag says. The answer is kept in a local, so a
    // search counted as started is also counted as finished even if the flag changes while it
    // waits.
    const bool bHeld = HoldUntilDestroyed().load() && !FGameThreadQueue::IsInGameThread();
    if (bHeld)
    {
        // The count goes up before the notification, so a woken waiter sees the new value.
        ++HeldSearchesStarted();
        HeldSearchesStarted().notify_all();
        // Blocks while the value is false and returns at once if it is already true, so a search
        // that arrives late is not stuck.
        DestructionBegun().wait(false);
    }
    // The query comes in const; the copy is what allows a path instance to be put in.
    FPathFindingQuery Own = Query;
    // An instance given by the caller wins, which keeps the promise that the given path is the one
    // filled. Otherwise the result is a FTestRoadPath, a type the mesh's search would not choose
    // by itself.
    Own.PathInstanceToFill = Query.PathInstanceToFill ? Query.PathInstanceToFill : std::make_shared<FTestRoadPath>();
    FPathFindingResult Result = ARecastNavMesh::FindPath(AgentProperties, Own);
    if (bHeld)
    {
        // Counted after the mesh's search has returned, so this number tells of searches that ran
        // to their end after the wait, not merely of threads that woke up.
        ++HeldSearchesFinished();
    }
    // A search that ends in an error may bring no path, so there may be nothing to mark.
    if (Result.Path)
    {
        Result.Path->UserFlags = 0x5;
    }
    return Result;
}

// Adds nothing to UNavArea but a class of its own. Tests can then price or exclude this area in a
// filter without touching the cost of ordinary ground.
class UTestTollArea : public UNavArea
{
    QS_CLASS(UTestTollArea, UNavArea)
};
QS_IMPLEMENT_CLASS(UTestTollArea, "NavigationTests")

namespace
{
// Two rooms side by side, X -1000..0 and 0..1000, Y -1000..1000, split by a wall along X = 0 with two doors: a
// near one across Y -100..100 and a far one across Y 700..900.
class NavRoomsTest : public FNavigationTest
{
protected:
    void SetUp() override
    {
        FNavigationTest::SetUp();
        AddFloor(FVector(), 1000, 1000);
        // Boxes are given by centre and half size: -550 with 450 covers Y -1000..-100, 400 with
        // 300 covers 100..700, and 950 with 50 covers 900..1000. What is left open is -100..100
        // and 700..900. The wall is 20 thick and 200 high.
        AddBox(FVector(0, -550, 100), FVector(10, 450, 100));
        AddBox(FVector(0, 400, 100), FVector(10, 300, 100));
        AddBox(FVector(0, 950, 100), FVector(10, 50, 100));
    }
    // Sets the data and the two ends and leaves the rest at its defaults, so a test changes just
    // the field it is about. The default data is looked up here, when the query is made, not when
    // it is sent.
    FPathFindingQuery Query(const FVector& Start, const FVector& End) const
    {
        FPathFindingQuery Made;
        Made.NavData = System->GetDefaultNavDataInstance();
        Made.StartLocation = Start;
        Made.EndLocation = End;
        return Made;
    }
    FPathFindingResult Find(const FPathFindingQuery& Made) const { return System->FindPathSync(FNavAgentProperties(), Made); }
    // Whether the path crosses the wall through the far door.
    static bool ThroughFarDoor(const FNavigationPath& Path)
    {
        for (size_t Index = 1; Index < Path.PathPoints.size(); ++Index)
        {
            const FVector& A = Path.PathPoints[Index - 1].Location;
            const FVector& B = Path.PathPoints[Index].Location;
            // A point exactly at X = 0 counts as the +X side. Since the two sides differ, B.X -
            // A.X cannot be zero in the division below.
            if ((A.X < 0.0) != (B.X < 0.0))
            {
                // Interpolates the Y at which the segment meets X = 0. From (-100, 600) to (100,
                // 900) that is 600 + 300 * 100 / 200 = 750, the far door. The bound of 500 lies
                // between the doors, which end at 100 and begin at 700.
                return (A.Y + (B.Y - A.Y) * (-A.X) / (B.X - A.X)) > 500.0;
            }
        }
        // A path that stays on one side also gives false, so false alone does not prove the near
        // door was used; the callers check for a partial path as well.
        return false;
    }
};

TEST_F(NavRoomsTest, TheSearchAnswersByItsRulesInOrder)
{
    ARecastNavMesh* Nav = Build();
    ASSERT_NE(Nav, nullptr);
    auto* Gone = World()->SpawnActor<ARecastNavMesh>();
    FPathFindingQuery OnGone = Query(FVector(-500, 0, 0), FVector(500, 0, 0));
    // The query takes its reference while the actor still exists and the actor is destroyed
    // afterwards, so the search meets a reference that has gone stale, which is a different case
    // from a null one.
    OnGone.NavData = Gone;
    Gone->Destroy();
    // A second navigation system that is not built. Together with a query whose NavData is null it
    // has nothing to fall back on.
    auto* Unbuilt = NewObject<UNavigationSystemV1>(World());
    const double Nan = std::nan("");
    struct FCase
    {
        const char* Name;
        FPathFindingQuery Made;
        const UNavigationSystemV1* On;
        ENavigationQueryResult Result;
        size_t Points;
        bool bPartial;
    };
    FPathFindingQuery Limited = Query(FVector(-500, 0, 0), FVector(500, 0, 0));
    // The straight way is 1000 long, so 300 runs out well before the door.
    Limited.CostLimit = 300.0;
    FPathFindingQuery LimitedWhole = Limited;
    LimitedWhole.bAllowPartialPaths = false;
    FPathFindingQuery OffEnd = Query(FVector(-500, 0, 0), FVector(3000, 0, 0));
    FPathFindingQuery OffEndAllowed = OffEnd;
    OffEndAllowed.bRequireNavigableEndLocation = false;
    FPathFindingQuery NoData = Query(FVector(-500, 0, 0), FVector(500, 0, 0));
    NoData.NavData = nullptr;
    // Success and partial are told apart: a search cut short succeeds if partial paths are
    // allowed. If they are not, it fails, yet still hands back its 2 points. In the last row the
    // ends differ by 0.00005 in Z, which collapses to a single point.
    const FCase Cases[] = {
        {"through the near door", Query(FVector(-500, 0, 0), FVector(500, 0, 0)), System, ENavigationQueryResult::Success, 2, false},
        {"no navigation data in the world", NoData, Unbuilt, ENavigationQueryResult::Error, 0, false},
        {"navigation data that is gone", OnGone, System, ENavigationQueryResult::Error, 0, false},
        {"a start that is no place", Query(FVector(Nan, 0, 0), FVector(500, 0, 0)), System, ENavigationQueryResult::Error, 0, false},
        {"a start off the mesh", Query(FVector(-500, 0, 900), FVector(500, 0, 0)), System, ENavigationQueryResult::Fail, 0, false},
        {"an end off the mesh", OffEnd, System, ENavigationQueryResult::Fail, 0, false},
        {"... that need not be navigable", OffEndAllowed, System, ENavigationQueryResult::Success, 2, true},
        {"a cost limit, partial paths allowed", Limited, System, ENavigationQueryResult::Success, 2, true},
        {"a cost limit, whole paths only", LimitedWhole, System, ENavigationQueryResult::Fail, 2, true},
        {"a start at the end", Query(FVector(-500, 0, 0), FVector(-500, 0, 0.00005)), System, ENavigationQueryResult::Success, 1, false},
    };
    for (const FCase& Case : Cases)
    {
        const FPathFindingResult Found = Case.On->FindPathSync(FNavAgentProperties(), Case.Made);
        EXPECT_EQ(Found.Result, Case.Result) << Case.Name;
        // A missing path counts as 0 points, so a failing row may return either no path or an
        // empty one.
        EXPECT_EQ(Found.Path ? Found.Path->PathPoints.size() : 0u, Case.Points) << Case.Name;
        EXPECT_EQ(Found.IsPartial(), Case.bPartial) << Case.Name;
        if (Found.Path)
        {
            EXPECT_TRUE(Found.Path->IsReady()) << Case.Name;
            // The bound of 1e9 separates the two rows limited to 300 from those that keep the
            // default limit, and so the flag must be set in those two and clear elsewhere.
            EXPECT_EQ(Found.Path->DidSearchReachedLimit(), Case.Made.CostLimit < 1e9) << Case.Name;
            EXPECT_LE(Found.Path->GetCost(), Case.Made.CostLimit) << Case.Name;
        }
    }
    // The explored polygon nearest the end: the near door's polygons are more than the limit away.
    const FPathFindingResult Partial = Find(Limited);
    ASSERT_NE(Partial.Path, nullptr);
    EXPECT_LT(Partial.Path->GetEndLocation().X, 0.0);
    // A path that ends short still ends on the mesh nearest the end.
    const FPathFindingResult TowardsOff = Find(OffEndAllowed);
    ASSERT_NE(TowardsOff.Path, nullptr);
    // The floor ends at X = 1000 and the mesh about 45 before it, hence 955. The end asked for was
    // at 3000.
    EXPECT_NEAR(TowardsOff.Path->GetEndLocation().X, 955.0, 1.0);
}

TEST_F(NavRoomsTest, AnEnteringCostChangesTheRouteWhereTheTravelCostAloneWouldNot)
{
    // The near door's passage is an area of its own.
    AActor* Owner = World()->SpawnActor<AActor>();
    // Covers X -60..60 and the door's whole width Y -100..100, so every way through the door
    // spends about 120 in this area and cannot slip past its side.
    UBoxComponent* Passage = AddBox(FVector(0, 0, 50), FVector(60, 100, 50), Owner);
    // With overlap the box marks the ground without blocking it. If it blocked pawns, the door
    // would be closed and the costs would have nothing to act on.
    Passage->SetCollisionResponseToChannel(ECollisionChannel::ECC_Pawn, ECollisionResponse::ECR_Overlap);
    auto* Modifier = Cast<UNavModifierComponent>(Owner->AddComponentByClass(UNavModifierComponent::StaticClass()));
    Modifier->SetAreaClass(UTestTollArea::StaticClass());
    ARecastNavMesh* Nav = Build();
    ASSERT_NE(Nav, nullptr);
    const uint8 Toll = uint8(AreaID<UTestTollArea>());
    struct FCase
    {
        const char* Name;
        float Travel, Entering;
        bool bFar;
    };
    // The near way is about 1000 long, the far one about 2 * 860 = 1720. At a travel cost of 3 the
    // near way costs 880 + 360 = 1240 and still wins; an entering cost of 500 makes it 1500, also
    // less. With 5000 it is 6000, and at 1000000 per unit over 120 it is far beyond the detour.
    const FCase Cases[] = {
        {"plain costs", 1.0f, 0.0f, false},
        {"a dearer travel cost on 120 cm of the way", 3.0f, 0.0f, false},
        {"an entering cost beyond the far door's way", 1.0f, 5000.0f, true},
        {"an entering cost below it", 1.0f, 500.0f, false},
        {"an obstacle's cost: crossed only when there is no other way", 1000000.0f, 0.0f, true},
    };
    for (const FCase& Case : Cases)
    {
        // A fresh copy for each row keeps one row's costs out of the next and leaves the mesh's
        // default filter as it was.
        const auto Filter = Nav->GetDefaultQueryFilter()->GetCopy();
        Filter->SetAreaCost(Toll, Case.Travel);
        Filter->SetFixedAreaEnteringCost(Toll, Case.Entering);
        FPathFindingQuery Made = Query(FVector(-500, 0, 0), FVector(500, 0, 0));
        Made.QueryFilter = Filter;
        const FPathFindingResult Found = Find(Made);
        ASSERT_TRUE(Found.IsSuccessful()) << Case.Name;
        EXPECT_EQ(ThroughFarDoor(*Found.Path), Case.bFar) << Case.Name;
        // Needed beside the door check: a path that stopped in the first room would also count as
        // not going through the far door.
        EXPECT_FALSE(Found.IsPartial()) << Case.Name;
    }
    // Excluded (or cut away), the near door is gone around; with the far door walled up too, an excluded door
    // leaves no way at all, and an obstacle's cost is paid.
    const auto Excluding = Nav->GetDefaultQueryFilter()->GetCopy();
    Excluding->SetExcludedArea(Toll);
    FPathFindingQuery Made = Query(FVector(-500, 0, 0), FVector(500, 0, 0));
    Made.QueryFilter = Excluding;
    EXPECT_TRUE(ThroughFarDoor(*Find(Made).Path));
    // Centre 800 with half size 100 fills Y 700..900, exactly the far door. It takes effect with
    // the Build that follows.
    AddBox(FVector(0, 800, 100), FVector(10, 100, 100));
    Build();
    // The same excluding filter as before now leaves a partial path: an exclusion is not a price
    // that gets paid when no other way exists.
    EXPECT_TRUE(Find(Made).IsPartial());
    const auto Obstacle = Nav->GetDefaultQueryFilter()->GetCopy();
    Obstacle->SetAreaCost(Toll, 1000000.0f);
    Made.QueryFilter = Obstacle;
    const FPathFindingResult Crossed = Find(Made);
    ASSERT_TRUE(Crossed.IsSuccessful());
    EXPECT_FALSE(Crossed.IsPartial());
    // Crossing 120 at 1000000 per unit costs about 120 million, while the plain way costs about
    // 1000. A cost above 100000 therefore shows that the area was really paid for.
    EXPECT_GT(Crossed.Path->GetCost(), 100000.0);
}

TEST_F(NavRoomsTest, TheNullAreaIsNeverEnteredNeitherAsGroundNorAsALink)
{
    // The near door's passage marked null, and a null link over the wall beside it.
    AActor* Owner = World()->SpawnActor<AActor>();
    UBoxComponent* Passage = AddBox(FVector(0, 0, 50), FVector(60, 100, 50), Owner);
    Passage->SetCollisionResponseToChannel(ECollisionChannel::ECC_Pawn, ECollisionResponse::ECR_Overlap);
    Cast<UNavModifierComponent>(Owner->AddComponentByClass(UNavModifierComponent::StaticClass()))->SetAreaClass(UNavArea_Null::StaticClass());
    auto* Links = Cast<UNavLinkComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UNavLinkComponent::StaticClass()));
    FNavigationLink Link;
    // Spans the wall at Y = -300, inside the stretch -1000..-100 that has no door, so using it
    // would be a shortcut the path could show.
    Link.Left = FVector(-100, -300, 0);
    Link.Right = FVector(100, -300, 0);
    Link.AreaClass = UNavArea_Null::StaticClass();
    Links->Links = {Link};
    ARecastNavMesh* Nav = Build();
    ASSERT_NE(Nav, nullptr);
    const FPathFindingResult Around = Find(Query(FVector(-500, 0, 0), FVector(500, 0, 0)));
    ASSERT_TRUE(Around.IsSuccessful());
    EXPECT_FALSE(Around.IsPartial());
    EXPECT_TRUE(ThroughFarDoor(*Around.Path));
    for (const FNavPathPoint& Point : Around.Path->PathPoints)
    {
        EXPECT_NE(Point.GetAreaID(), Nav->GetAreaID(UNavArea_Null::StaticClass()));
        EXPECT_FALSE(Point.IsOffMeshLinkStart());
    }
    // With the far door walled up, no filter makes the null ways passable: the best is a partial path.
    AddBox(FVector(0, 800, 100), FVector(10, 100, 100));
    ASSERT_NE(Build(), nullptr);
    const auto Cheap = Nav->GetDefaultQueryFilter()->GetCopy();
    // Makes the null area as attractive as a filter can, with a plain cost and its exclusion
    // lifted. That the path still stops short shows that the refusal does not depend on the
    // filter.
    Cheap->SetAreaCost(uint8(Nav->GetAreaID(UNavArea_Null::StaticClass())), 1.0f);
    Cheap->SetExcludedArea(uint8(Nav->GetAreaID(UNavArea_Null::StaticClass())), false);
    FPathFindingQuery Shut = Query(FVector(-500, 0, 0), FVector(500, 0, 0));
    Shut.QueryFilter = Cheap;
    const FPathFindingResult Stopped = Find(Shut);
    ASSERT_NE(Stopped.Path, nullptr);
    EXPECT_TRUE(Stopped.IsPartial());
    // The end must lie in the starting room, so neither the null ground nor the null link was used
    // for a part of the way.
    EXPECT_LT(Stopped.Path->GetEndLocation().X, 0.0);
}

TEST_F(NavRoomsTest, PointsCarryTheirAreaAndTheSameQueryGivesTheSamePath)
{
    AActor* Owner = World()->SpawnActor<AActor>();
    UBoxComponent* Passage = AddBox(FVector(0, 0, 50), FVector(60, 100, 50), Owner);
    Passage->SetCollisionResponseToChannel(ECollisionChannel::ECC_Pawn, ECollisionResponse::ECR_Overlap);
    Cast<UNavModifierComponent>(Owner->AddComponentByClass(UNavModifierComponent::StaticClass()))->SetAreaClass(UTestTollArea::StaticClass());
    ARecastNavMesh* Nav = Build();
    ASSERT_NE(Nav, nullptr);
    // The straight line passes X = -60 at Y = 36 and X = 60 at Y = -36, well inside the door. The
    // path has no corner to turn, so the points between start and end come from the edges of the
    // area.
    FPathFindingQuery Made = Query(FVector(-500, 300, 0), FVector(500, -300, 0));
    // An arbitrary value that should come back unchanged on the path.
    Made.NavDataFlags = 0x40;
    const FPathFindingResult Found = Find(Made);
    ASSERT_TRUE(Found.IsSuccessful());
    const FNavigationPath& Path = *Found.Path;
    ASSERT_GE(Path.PathPoints.size(), 4u) << "the door's area is crossed at its edges";
    EXPECT_TRUE(Path.PathPoints.front().Flags & ENavPathPointFlag::Start);
    EXPECT_TRUE(Path.PathPoints.back().Flags & ENavPathPointFlag::End);
    bool bTollCrossed = false;
    for (const FNavPathPoint& Point : Path.PathPoints)
    {
        uint8 Area = 0;
        uint16 Flags = 0;
        // The point's area and flags are compared with what the mesh says of its polygon, so a
        // point that carried its neighbour's values would be caught.
        ASSERT_TRUE(Nav->GetPolyAreaAndFlags(Point.NodeRef, Area, Flags));
        EXPECT_EQ(Point.GetAreaID(), Area);
        EXPECT_EQ(Point.GetPolyFlags(), Flags);
        bTollCrossed |= Area == AreaID<UTestTollArea>();
    }
    EXPECT_TRUE(bTollCrossed);
    EXPECT_EQ(Path.GetNavDataFlags(), 0x40);
    EXPECT_EQ(Path.GetNavigationDataUsed(), Nav);
    const FNavMeshPath* MeshPath = Path.CastPath<FNavMeshPath>();
    ASSERT_NE(MeshPath, nullptr);
    EXPECT_EQ(MeshPath->PathCorridor.front(), Path.PathPoints.front().NodeRef);

    const FPathFindingResult Again = Find(Made);
    ASSERT_EQ(Again.Path->PathPoints.size(), Path.PathPoints.size());
    for (size_t Index = 0; Index < Path.PathPoints.size(); ++Index)
    {
        // Compared exactly, without a tolerance: the same query on an unchanged mesh has to repeat
        // every step.
        EXPECT_EQ(Again.Path->PathPoints[Index].Location, Path.PathPoints[Index].Location) << Index;
        EXPECT_EQ(Again.Path->PathPoints[Index].Flags, Path.PathPoints[Index].Flags) << Index;
    }
    EXPECT_EQ(Again.Path->CastPath<FNavMeshPath>()->PathCorridor, MeshPath->PathCorridor);
    // A path instance given is the one filled.
    auto Instance = std::make_shared<FNavMeshPath>();
    Made.PathInstanceToFill = Instance;
    // Compares the pointers, so an equal path in another object would not pass.
    EXPECT_EQ(Find(Made).Path, Instance);
    EXPECT_EQ(Instance->PathPoints.size(), Path.PathPoints.size());
}

TEST_F(NavRoomsTest, ForTravelCostsAloneTheSearchFindsDetoursCorridor)
{
    ARecastNavMesh* Nav = Build();
    ASSERT_NE(Nav, nullptr);
    const FVector Pairs[][2] = {
        {FVector(-500, 0, 0), FVector(500, 0, 0)},       {FVector(-800, 900, 0), FVector(700, 850, 0)}, {FVector(-300, -800, 0), FVector(200, 600, 0)},
        {FVector(-900, -900, 0), FVector(900, 950, 0)}, {FVector(600, 100, 0), FVector(-700, -600, 0)}, {FVector(-100, 200, 0), FVector(-800, -300, 0)},
    };
    // Held over the whole comparison, because the Detour query below works on the bare mesh
    // pointer and on polygon references that mean something only on this mesh.
    ARecastNavMesh::FReadScope Scope(*Nav);
    dtNavMeshQuery* Detour = dtAllocNavMeshQuery();
    ASSERT_TRUE(dtStatusSucceed(Detour->init(Nav->GetRecastMesh(), 2048)));
    // A default Detour filter prices every area at 1 and excludes nothing, so both searches weigh
    // plain distance.
    dtQueryFilter Filter;
    for (const auto& Pair : Pairs)
    {
        const FPathFindingResult Ours = Find(Query(Pair[0], Pair[1]));
        ASSERT_TRUE(Ours.IsSuccessful());
        FNavLocation Start, End;
        // Detour's findPath wants polygons, not just places, so both ends are projected first. The
        // references and positions then belong together.
        ASSERT_TRUE(Nav->ProjectPoint(Pair[0], Start));
        ASSERT_TRUE(Nav->ProjectPoint(Pair[1], End));
        // Detour has Y pointing up, so the second and third coordinates change places: (-500, 0,
        // 10) becomes (-500, 10, 0).
        const float StartPos[3] = {float(Start.Location.X), float(Start.Location.Z), float(Start.Location.Y)};
        const float EndPos[3] = {float(End.Location.X), float(End.Location.Z), float(End.Location.Y)};
        dtPolyRef Corridor[256];
        int Count = 0;
        // The last argument is the room in Corridor. A longer corridor would be cut off there and
        // still count as a success, so new pairs must stay well under 256 polygons.
        ASSERT_TRUE(dtStatusSucceed(Detour->findPath(dtPolyRef(Start.NodeRef), dtPolyRef(End.NodeRef), StartPos, EndPos, &Filter, Corridor, &Count, 256)));
        const std::vector<NavNodeRef> Theirs(Corridor, Corridor + Count);
        EXPECT_EQ(Ours.Path->CastPath<FNavMeshPath>()->PathCorridor, Theirs) << Pair[0].X << ", " << Pair[0].Y;
    }
    dtFreeNavMeshQuery(Detour);
}

// On a thread whose first search had a tiny node limit: that search ends short, at the explored polygon nearest the
// end, and a larger limit afterwards takes the room it needs and finds the whole route (the same as another thread's).
TEST_F(NavRoomsTest, ANodeLimitEndsTheSearchShortAndALargerOneLaterOnTheSameThreadFindsTheWholeRoute)
{
    ARecastNavMesh* Nav = Build();
    ASSERT_NE(Nav, nullptr);
    const FPathFindingQuery Across = Query(FVector(-900, -900, 0), FVector(900, 950, 0));
    const FPathFindingResult Reference = Find(Across);
    ASSERT_TRUE(Reference.IsSuccessful());
    const std::vector<NavNodeRef> Route = Reference.Path->CastPath<FNavMeshPath>()->PathCorridor;
    // With 3 polygons or fewer, a limit of 3 nodes might not cut the route short and the test
    // would show nothing.
    ASSERT_GT(Route.size(), 3u);
    std::vector<NavNodeRef> Short, Whole;
    // Each flag starts at the opposite of what is expected, so a thread that came back without
    // paths cannot pass.
    bool bShortPartial = false, bShortLimited = false, bWholePartial = true, bWholeLimited = true;
    // A new thread has made no search yet, so the limit of 3 meets its very first one. Results
    // leave as plain values and are checked after the join.
    std::thread([&] {
        // This is a field of the shared mesh, changed from another thread. That works here because
        // the test's thread does nothing but wait in join. The larger value is also left in place
        // afterwards.
        Nav->MaxSearchNodes = 3;
        const FPathFindingResult Limited = Find(Across);
        Nav->MaxSearchNodes = 2048;
        const FPathFindingResult Unlimited = Find(Across);
        if (Limited.Path && Unlimited.Path)
        {
            Short = Limited.Path->CastPath<FNavMeshPath>()->PathCorridor;
            bShortPartial = Limited.Path->IsPartial();
            bShortLimited = Limited.Path->DidSearchReachedLimit();
            Whole = Unlimited.Path->CastPath<FNavMeshPath>()->PathCorridor;
            bWholePartial = Unlimited.Path->IsPartial();
            bWholeLimited = Unlimited.Path->DidSearchReachedLimit();
        }
    }).join();
    EXPECT_TRUE(bShortPartial);
    EXPECT_TRUE(bShortLimited);
    ASSERT_FALSE(Short.empty());
    EXPECT_LE(Short.size(), 3u);
    EXPECT_EQ(Short.front(), Route.front());
    EXPECT_FALSE(bWholePartial);
    EXPECT_FALSE(bWholeLimited);
    EXPECT_EQ(Whole, Route);
}

TEST_F(NavRoomsTest, ProjectionFindsTheAreaUnderThePointWithinItsExtent)
{
    UBoxComponent* Obstacle = AddBox(FVector(-500, 0, 50), FVector(60, 60, 50));
    // The box keeps the ground beneath it in the mesh as an obstacle area instead of cutting it
    // away, which is why the projection below lands at Z = 0 and not on the top at 100.
    Obstacle->bDynamicObstacle = true;
    ASSERT_NE(Build(), nullptr);
    FNavLocation Projected;
    // 5 to each side stays within the box's 60, so the plain ground around it cannot be the
    // answer.
    ASSERT_TRUE(System->ProjectPointToNavigation(FVector(-500, 0, 60), Projected, FVector(5, 5, 100)));
    uint8 Area = 0;
    ASSERT_TRUE(NavMesh()->GetPolyAreaID(Projected.NodeRef, Area));
    EXPECT_EQ(Area, AreaID<UNavArea_Obstacle>());
    EXPECT_NEAR(Projected.Location.Z, 0.0, 0.5);
    EXPECT_TRUE(System->ProjectPointToNavigation(FVector(-500, 600, 200), Projected)) << "the default extent reaches 250 down";
    // From Z = 200 an extent of 100 reaches down to 100, and the floor is at 0.
    EXPECT_FALSE(System->ProjectPointToNavigation(FVector(-500, 600, 200), Projected, FVector(50, 50, 100)));
    // The extent reaches back to X = 1100, still 100 beyond the floor's edge.
    EXPECT_FALSE(System->ProjectPointToNavigation(FVector(1200, 0, 0), Projected, FVector(100, 100, 100))) << "beside the floor";
    EXPECT_FALSE(System->ProjectPointToNavigation(FVector(0, -500, 0), Projected, FVector(5, 5, 100))) << "in the wall";
    // A filter's flags are heeded.
    const auto NoWalking = NavMesh()->GetDefaultQueryFilter()->GetCopy();
    // The ground's polygons carry this flag, so a filter that excludes it finds nothing where the
    // projection above, without a filter, did.
    NoWalking->SetExcludeFlags(1);
    EXPECT_FALSE(System->ProjectPointToNavigation(FVector(-500, 600, 0), Projected, INVALID_NAVEXTENT, nullptr, NoWalking));

    // The framework's projection answers from the mesh, unless a test installs its own.
    FVector Out;
    ASSERT_TRUE(FNavigationSystem::ProjectPointToNavigation(World(), FVector(300, 300, 80), Out, FVector(50, 50, 100)));
    EXPECT_NEAR(Out.Z, 0.0, 0.5);
    // The replacement adds 7 to Z, giving 80 + 7 = 87, a height the mesh could not return.
    FNavigationSystem::SetProjection([](const UWorld*, const FVector& Point, const FVector&) { return std::optional<FVector>(Point + FVector(0, 0, 7)); });
    ASSERT_TRUE(FNavigationSystem::ProjectPointToNavigation(World(), FVector(300, 300, 80), Out));
    EXPECT_EQ(Out.Z, 87.0);
    // The installed projection is global, so it has to be taken out again or later tests would get
    // its answers.
    FNavigationSystem::SetProjection(nullptr);
    ASSERT_TRUE(FNavigationSystem::ProjectPointToNavigation(World(), FVector(300, 300, 80), Out, FVector(50, 50, 100)));
    EXPECT_NEAR(Out.Z, 0.0, 0.5);
}

TEST_F(NavRoomsTest, ARandomReachablePointRepeatsWithTheSeedAndLiesWhereTheOriginsPolygonReaches)
{
    // A floor beside the rooms, within the radius but not reachable.
    AddFloor(FVector(0, 1500, 0), 1000, 300);
    ASSERT_NE(Build(), nullptr);
    const auto Draw = [&](uint32 Seed) {
        // Seeding inside the lambda makes each call start the same sequence over, whatever was
        // drawn before.
        FMath::SRand(Seed);
        std::vector<FVector> Points;
        for (int32 Index = 0; Index < 20; ++Index)
        {
            FNavLocation Point;
            // EXPECT and not ASSERT, because the lambda returns a value and ASSERT would leave it
            // with a bare return.
            EXPECT_TRUE(System->GetRandomReachablePointInRadius(FVector(-300, 700, 0), 1200.0f, Point));
            Points.push_back(Point.Location);
        }
        return Points;
    };
    const std::vector<FVector> First = Draw(7);
    EXPECT_EQ(Draw(7), First);
    EXPECT_NE(Draw(8), First);
    // Detour draws a polygon reaching into the circle, then a place on it.
    for (const FVector& Point : First)
    {
        // Checks the floor and not the distance from the origin: the place is drawn on the whole
        // polygon, which may stick out of the circle.
        EXPECT_LT(Point.Y, 1000.0) << "never on the floor the rooms do not reach";
    }
    FNavLocation None;
    EXPECT_FALSE(System->GetRandomReachablePointInRadius(FVector(5000, 0, 0), 100.0f, None)) << "an origin off the mesh";
}

TEST_F(NavRoomsTest, ALinkIsCrossedAtAPointWithTheOffMeshBitItsAreaAndItsId)
{
    // The wall closed: a link over it is the only way.
    AddBox(FVector(0, 0, 100), FVector(10, 100, 100));
    AddBox(FVector(0, 800, 100), FVector(10, 100, 100));
    AActor* Owner = World()->SpawnActor<AActor>();
    auto* Links = Cast<UNavLinkComponent>(Owner->AddComponentByClass(UNavLinkComponent::StaticClass()));
    FNavigationLink Link;
    Link.Left = FVector(-100, -300, 0);
    Link.Right = FVector(100, -300, 0);
    Link.AreaClass = UTestTollArea::StaticClass();
    Link.UserId = 42;
    Links->Links = {Link};
    ASSERT_NE(Build(), nullptr);
    const FPathFindingResult Found = Find(Query(FVector(-500, 0, 0), FVector(500, 0, 0)));
    ASSERT_TRUE(Found.IsSuccessful());
    ASSERT_FALSE(Found.IsPartial());
    // The first point with the off-mesh bit is where the link is entered; the point after it is
    // the landing. Both are checked below, in the direction from Left to Right.
    const auto LinkPoint = std::find_if(Found.Path->PathPoints.begin(), Found.Path->PathPoints.end(), [](const FNavPathPoint& Point) { return Point.IsOffMeshLinkStart(); });
    ASSERT_NE(LinkPoint, Found.Path->PathPoints.end());
    EXPECT_EQ(LinkPoint->GetAreaID(), AreaID<UTestTollArea>());
    EXPECT_EQ(LinkPoint->CustomLinkId, 42u);
    EXPECT_NEAR(LinkPoint->Location.X, -100.0, 1.0);
    EXPECT_NEAR((LinkPoint + 1)->Location.X, 100.0, 1.0);
}

TEST_F(NavRoomsTest, AReleasedPathComesBackEmptiedForTheNextSearchAndASteadySearchAllocatesNothing)
{
    ASSERT_NE(Build(), nullptr);
    FPathFindingQuery Long = Query(FVector(-500, 300, 0), FVector(500, 300, 0));
    // Set to something other than zero so that the check for 0 on the reused path shows a reset.
    Long.NavDataFlags = 0x40;
    FPathFindingResult Found = Find(Long);
    ASSERT_TRUE(Found.IsSuccessful());
    // Kept for its address alone; it holds no share in the path and must not be used to reach it
    // once the result is dropped.
    const FNavigationPath* Released = Found.Path.get();
    int32 Told = 0;
    Found.Path->OnPathEvent.AddLambda([&Told](FNavigationPath*, ENavPathEvent) { ++Told; });
    Found.Path->UserFlags = 7;
    const size_t LongPoints = Found.Path->PathPoints.size();
    // Lets go of the last owner, which is what sends the path back. Another shared pointer to it
    // kept above would prevent the reuse.
    Found = FPathFindingResult();

    const FPathFindingResult Short = Find(Query(FVector(-500, 300, 0), FVector(-400, 300, 0)));
    ASSERT_TRUE(Short.IsSuccessful());
    ASSERT_EQ(Short.Path.get(), Released) << "the released path is the one used again";
    EXPECT_LT(Short.Path->PathPoints.size(), LongPoints);
    EXPECT_EQ(Short.Path->UserFlags, 0u);
    EXPECT_EQ(Short.Path->GetNavDataFlags(), 0);
    EXPECT_TRUE(Short.Path->IsUpToDate());
    EXPECT_FALSE(Short.Path->OnPathEvent.IsBound()) << "the last owner's observers are gone";
    // Raises the event on the reused path. The first owner's observer would have counted it, so
    // Told staying 0 confirms that it is gone.
    Short.Path->Invalidate();
    EXPECT_EQ(Told, 0);

    // A new path is made before its data lets the last released one's bookkeeping go: two rounds warm.
    const auto SearchAndRelease = [&] { return Find(Long).Path->PathPoints.size(); };
    SearchAndRelease();
    SearchAndRelease();
    const QSAllocationCounter::FScope Scope;
    for (int32 Round = 0; Round < 3; ++Round)
        EXPECT_EQ(SearchAndRelease(), LongPoints);
    // The count takes in the whole loop, so the checks inside it must not allocate either while
    // they pass.
    EXPECT_EQ(Scope.ThisThread(), 0u);
}

// A thread's first search takes room for the searches to come: a longer route later grows none of its lists, and the
// pooled path it gets has room for it.
TEST_F(NavRoomsTest, ALongSearchAfterAThreadsFirstShortOneAllocatesNothing)
{
    ASSERT_NE(Build(), nullptr);
    size_t ShortPoints = 0;
    size_t LongPoints = 0;
    // Starts at the largest value, so a thread that did not get as far as the measurement fails
    // the test.
    uint64_t Allocations = ~uint64_t(0);
    std::thread([&] {
        // The short search stands before the counting scope because it may allocate. Its path is
        // released at the end of the line, ready for the long search.
        ShortPoints = Find(Query(FVector(-500, 300, 0), FVector(-400, 300, 0))).Path->PathPoints.size();
        const QSAllocationCounter::FScope Scope;
        LongPoints = Find(Query(FVector(-500, 300, 0), FVector(500, 300, 0))).Path->PathPoints.size();
        Allocations = Scope.ThisThread();
    }).join();
    EXPECT_LT(ShortPoints, LongPoints);
    EXPECT_EQ(Allocations, 0u);
}

TEST(NavPathTypesTest, APathTypeDerivedFromAnotherPassesItsTestAndNotTheOtherWayRound)
{
    FNavMeshPath Mesh;
    FTestRoadPath Road;
    FNavigationPath Plain({FVector(), FVector(100, 0, 0)});
    EXPECT_NE(FNavigationPath::Type.Id, FNavMeshPath::Type.Id);
    EXPECT_NE(FNavMeshPath::Type.Id, FTestRoadPath::Type.Id);
    EXPECT_TRUE(Road.IsA(FNavMeshPath::Type));
    EXPECT_TRUE(Road.IsA(FNavigationPath::Type));
    EXPECT_FALSE(Mesh.IsA(FTestRoadPath::Type));
    EXPECT_EQ(Mesh.CastPath<FTestRoadPath>(), nullptr);
    // The cast hands back the same object seen as its base type, not a copy.
    EXPECT_EQ(Road.CastPath<FNavMeshPath>(), &Road);
    EXPECT_EQ(Plain.CastPath<FNavMeshPath>(), nullptr);
    EXPECT_TRUE(Plain.IsValid());
    EXPECT_EQ(Plain.GetLength(), 100.0);
}

// The floor across three tiles, with a modifier component in the middle of the tile at +X.
class NavPathChangeTest : public FNavigationTest
{
protected:
    void SetUp() override
    {
        FNavigationTest::SetUp();
        // Spans X -2000..2000 and Y -300..300. The box that follows covers X 1500..1700, so a path
        // to X = 1900 runs through it while one that ends at -1200 stays far from it.
        AddFloor(FVector(), 2000, 300);
        AActor* Owner = World()->SpawnActor<AActor>();
        UBoxComponent* Trigger = AddBox(FVector(1600, 0, 50), FVector(100, 100, 50), Owner);
        Trigger->SetCollisionResponseToChannel(ECollisionChannel::ECC_Pawn, ECollisionResponse::ECR_Overlap);
        Modifier = Cast<UNavModifierComponent>(Owner->AddComponentByClass(UNavModifierComponent::StaticClass()));
        Modifier->SetAreaClass(UTestTollArea::StaticClass());
        ASSERT_NE(Build(), nullptr);
    }
    std::shared_ptr<FNavigationPath> Find(const FVector& Start, const FVector& End) const
    {
        FPathFindingQuery Made;
        Made.StartLocation = Start;
        Made.EndLocation = End;
        return System->FindPathSync(FNavAgentProperties(), Made).Path;
    }
    UNavModifierComponent* Modifier = nullptr;
};

TEST_F(NavPathChangeTest, ARebuiltTileInvalidatesThePathsAcrossItAndTellsTheirObserversOnTheGameThread)
{
    const std::shared_ptr<FNavigationPath> Across = Find(FVector(-1500, 0, 0), FVector(1900, 0, 0));
    const std::shared_ptr<FNavigationPath> Elsewhere = Find(FVector(-1800, 0, 0), FVector(-1200, 100, 0));
    ASSERT_TRUE(Across && Elsewhere);
    std::vector<std::pair<ENavPathEvent, std::thread::id>> Told;
    // The thread is recorded along with the event, since being told on the right thread is part of
    // what is checked.
    Across->OnPathEvent.AddLambda([&](FNavigationPath*, ENavPathEvent Event) { Told.emplace_back(Event, std::this_thread::get_id()); });
    Modifier->SetNavigationRelevancy(false);
    EXPECT_TRUE(Across->IsUpToDate()) << "until the navigation tick";
    Frame();
    EXPECT_FALSE(Across->IsUpToDate());
    EXPECT_TRUE(Elsewhere->IsUpToDate());
    ASSERT_EQ(Told.size(), 1u);
    EXPECT_EQ(Told[0].first, ENavPathEvent::Invalidated);
    EXPECT_EQ(Told[0].second, std::this_thread::get_id());
    std::vector<std::shared_ptr<FNavigationPath>> Active;
    NavMesh()->GetActivePaths(Active);
    // An invalidated path is still listed while somebody holds it; being out of date does not
    // remove it.
    EXPECT_EQ(Active.size(), 2u);
}

TEST_F(NavPathChangeTest, EveryPathStillHeldIsListedOnceWhateverWasReleasedAroundItAndAPathRefilledInPlaceIsNotListedTwice)
{
    std::vector<std::shared_ptr<FNavigationPath>> Held;
    for (int32 Round = 0; Round < 6; ++Round)
    {
        // Hundreds found, most let go at once, some kept, some let go a round later: released places come and go
        // around the held ones.
        std::vector<std::shared_ptr<FNavigationPath>> InTurn;
        for (int32 Index = 0; Index < 90; ++Index)
        {
            std::shared_ptr<FNavigationPath> Path = Find(FVector(-1800, 0, 0), FVector(-1200 + Index, 100, 0));
            ASSERT_TRUE(Path);
            // In every round 10 of the 90 paths are kept here and 20 more go to InTurn. Odd rounds
            // drop those 20 and even ones keep them, which makes 3 * 30 + 3 * 10 = 120 held at the
            // end.
            if (Index % 9 == 0)
            {
                Held.push_back(Path);
            }
            else if (Index % 4 == 0)
            {
                InTurn.push_back(Path);
            }
        }
        if (Round % 2 == 1)
        {
            InTurn.clear();
        }
        Held.insert(Held.end(), InTurn.begin(), InTurn.end());
    }
    FPathFindingQuery Refill;
    Refill.StartLocation = FVector(-1500, 0, 0);
    Refill.EndLocation = FVector(1900, 0, 0);
    // This path was found on the far left and is already registered. Filling it again moves it
    // across the changed tile, where it must be listed once and follow its new polygons.
    Refill.PathInstanceToFill = Held.front();
    ASSERT_EQ(System->FindPathSync(FNavAgentProperties(), Refill).Path, Held.front());

    std::vector<std::shared_ptr<FNavigationPath>> Active;
    NavMesh()->GetActivePaths(Active);
    // The listing promises no order, so both sides are sorted by address. A path listed twice
    // would still show, as the lengths would differ.
    auto Sorted = [](std::vector<std::shared_ptr<FNavigationPath>> Paths) {
        std::sort(Paths.begin(), Paths.end());
        return Paths;
    };
    EXPECT_EQ(Sorted(Active), Sorted(Held));
    Active.clear();
    Modifier->SetNavigationRelevancy(false);
    Frame();
    EXPECT_FALSE(Held.front()->IsUpToDate()) << "refilled across the changed tile";
}

TEST_F(NavPathChangeTest, ABuildOfEverythingInvalidatesEveryPathFoundOnTheMeshItReplaces)
{
    const std::shared_ptr<FNavigationPath> Before = Find(FVector(-1800, 0, 0), FVector(-1200, 100, 0));
    ASSERT_TRUE(Before);
    // Read before the Build, as the same navigation data gets a new serial along with its new
    // mesh.
    const uint64 Serial = NavMesh()->GetRecastMeshSerial();
    ASSERT_NE(Build(), nullptr);
    EXPECT_NE(NavMesh()->GetRecastMeshSerial(), Serial) << "a new Detour mesh";
    EXPECT_FALSE(Before->IsUpToDate()) << "its polygons were the old mesh's";
    const std::shared_ptr<FNavigationPath> After = Find(FVector(-1800, 0, 0), FVector(-1200, 100, 0));
    ASSERT_TRUE(After);
    EXPECT_TRUE(After->IsUpToDate());
}

// The data's class comes from the configuration; its search replaces the mesh's and is called by the entries.
class NavSearchReplacedTest : public NavRoomsTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // The class is named by its module and without the leading A, matching the registration of
        // ATestSearchNavMesh under NavigationTests.
        return {{"Engine", "[/Script/NavigationSystem.NavigationSystemV1]\nNavigationDataClass=/Script/NavigationTests.TestSearchNavMesh\n"}};
    }
};

TEST_F(NavSearchReplacedTest, TheConfiguredDatasSearchServesSynchronousQueriesOnTheCallersThread)
{
    // The list is static and may already hold calls of earlier tests, so the check below is for
    // one more than before.
    const size_t Before = ATestSearchNavMesh::Calls().size();
    ASSERT_NE(Build(), nullptr);
    EXPECT_TRUE(System->GetDefaultNavDataInstance()->IsA(ATestSearchNavMesh::StaticClass()));
    const FPathFindingResult Found = Find(Query(FVector(-500, 0, 0), FVector(500, 0, 0)));
    ASSERT_TRUE(Found.IsSuccessful());
    EXPECT_EQ(Found.Path->UserFlags, 0x5u);
    EXPECT_TRUE(Found.Path->IsA(FTestRoadPath::Type)) << "a game's path type";
    const std::vector<ATestSearchNavMesh::FCall> Calls = ATestSearchNavMesh::Calls();
    ASSERT_EQ(Calls.size(), Before + 1);
    EXPECT_EQ(Calls.back().Thread, std::this_thread::get_id());
    EXPECT_EQ(Calls.back().AsyncQueryId, 0u);
}

TEST_F(NavRoomsTest, ThePathServiceAnswersFromTheRealSearch)
{
    ASSERT_NE(Build(), nullptr);
    UNavigationPathService* Paths = UNavigationPathService::Get(World());
    ASSERT_NE(Paths, nullptr);
    auto* Controller = World()->SpawnActor<AController>();
    EXPECT_EQ(Paths->GetNavDataForController(Controller), System->GetDefaultNavDataInstance());
    const FPathFindingQuery Made = UNavigationPathService::MakeControllerQuery(Controller, FVector(-500, 0, 0), FVector(500, 0, 0), nullptr);
    EXPECT_EQ(Made.Querier.Get(), Controller);
    EXPECT_EQ(Made.QueryFilter, NavMesh()->GetDefaultQueryFilter());
    const FPathFindingResult Found = Paths->FindPathSync(Made);
    ASSERT_TRUE(Found.IsSuccessful());
    EXPECT_EQ(Found.Path->GetQuerier(), Controller);
    EXPECT_EQ(Found.Path->PathPoints.size(), 2u);
    // A querier that is gone is refused.
    FPathFindingQuery Stale = Made;
    // The copy was made while the controller existed and its other fields are still good, so the
    // error can only come from the querier that is gone.
    Controller->Destroy();
    EXPECT_EQ(Paths->FindPathSync(Stale).Result, ENavigationQueryResult::Error);
}
} // namespace
