/*
 * Asks a road-aware navigation mesh for paths over a floor with one straight road and compares the
 * answers with those of the plain recast search, or of the road graph search called directly.
 * Synchronous queries go through Find, which calls the mesh's static path function on the calling
 * thread. Asynchronous ones go through FindPathAsync: the query is accepted with a non-zero id, a
 * context can be looked up by that id, and the outcome lands in Delivered once Settle has run the
 * loop and the worker tasks. A test that wants to look into a context therefore has to fetch it
 * before Settle, since completion drops the id.
 */
#include "RoadsNavMeshScene.h"

#include "Core/Log.h"
#include "Core/Tasks.h"
#include "GraphFollowing/OstraRoadsPathSearch.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Navigation/ScopedRecastSearchFailures.h"
#include "OstraRoadsAsyncQueryContext.h"
#include "OstraRoadsModule.h"
#include "OstraRoadsNavMeshAreas.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsPathFindingQueryOwnerWithContext.h"

#include <gtest/gtest.h>
#include <functional>
#include <limits>

namespace
{
using FOptions = FOstraRoadsPathFindingOptions;

// One call of the completion delegate, kept as it came in, so that a test can check after the fact
// how many calls there were and what each one carried.
struct FDelivery
{
    uint32 Id = 0;
    ENavigationQueryResult Result = ENavigationQueryResult::Invalid;
    std::shared_ptr<FNavigationPath> Path;
};

// Lives outside the fixture because RecordingHook is a free function with no object to count in.
// SetUp puts it back to zero, so one test's calls do not show up in the next one's count.
int32 GHookCalls = 0;
// Counts the call and answers with the plain recast search, so a path that came by way of the hook
// has the same points as a direct recast search and is no road record.
FPathFindingResult RecordingHook(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query)
{
    ++GHookCalls;
    return ARecastNavMesh::FindPath(AgentProperties, Query);
}

// The road navigation mesh over the floor with a straight road from (-1000, 0) to (1000, 0) stamped as road ground
// and registered in the roads service.
class RoadPathFinding : public RoadsNavMeshScene
{
protected:
    void SetUp() override
    {
        // The base scene is set up first and the road is added before the mesh is built, so that
        // the build finds the road in place.
        RoadsNavMeshScene::SetUp();
        AddStraightRoad();
        Mesh = BuildMesh();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use Mesh
        // without a null check of their own.
        ASSERT_NE(Mesh, nullptr);
        // A bare object in the world that brings no road options along; queries it owns are the
        // ones expected to behave like plain recast queries.
        Plain = NewObject<UObject>(World());
        GHookCalls = 0;
    }
    // The flags replace whatever the owner's options start with, so a test gets exactly the flags
    // it names. The outer decides which world the owner belongs to: the scene's world by default,
    // or none when a test passes an outer outside it.
    UOstraRoadsPathFindingQueryOwnerWithContext* OwnerWith(uint8 Flags, UObject* Outer = nullptr) const
    {
        auto* Owner = NewObject<UOstraRoadsPathFindingQueryOwnerWithContext>(Outer ? Outer : World());
        Owner->Options.Flags = Flags;
        return Owner;
    }
    FPathFindingResult Find(const FPathFindingQuery& Asked) const { return AOstraRoadsNavMesh::FindPathWithRoads(FNavAgentProperties(), Asked); }
    // Gives an empty list for a result without a path. Two failed searches would therefore compare
    // equal, which is why callers also check the result, the path or that the list is not empty.
    static std::vector<FVector> Points(const FPathFindingResult& Result)
    {
        std::vector<FVector> Out;
        if (Result.Path)
            for (const FNavPathPoint& Point : Result.Path->PathPoints)
                Out.push_back(Point.Location);
        return Out;
    }
    // Null means either no path at all or a path of another type; a test that cares about the
    // difference checks the result or the points as well.
    static const FOstraRoadsNavigationPath* RoadRecord(const FPathFindingResult& Result)
    {
        return Result.Path ? Result.Path->CastPath<FOstraRoadsNavigationPath>() : nullptr;
    }
    // Every point of the record is a navigation-mesh point.
    static bool AllNavMeshPoints(const FOstraRoadsNavigationPath& Road)
    {
        // The two lists run in parallel, one info for each point, so a difference in length
        // already fails. A record without points passes, so callers establish separately that
        // there is a path.
        if (Road.RoadPointInfos.size() != Road.PathPoints.size())
            return false;
        for (const FOstraRoadsPointInfo& Info : Road.RoadPointInfos)
            if (Info.SegmentIndex != -1 || Info.PointFlags != EOstraRoadsPointFlags::NavMesh)
                return false;
        return true;
    }
    // The delegate holds a pointer to the fixture and appends without a lock, so deliveries have
    // to arrive on the test's own thread while the fixture is alive.
    FNavPathQueryDelegate Recorder()
    {
        return FNavPathQueryDelegate::CreateLambda([this](uint32 Id, ENavigationQueryResult Result, std::shared_ptr<FNavigationPath> Path) {
            Delivered.push_back({Id, Result, std::move(Path)});
        });
    }
    // Runs outstanding requests to their end. The wait lets the worker tasks finish, and the
    // second tick is needed for what they hand back to the game thread, such as a retry or the
    // delivery itself.
    void Settle()
    {
        Loop.Tick();
        FTasks::WaitUntilIdle();
        Loop.Tick();
    }
    size_t RegisteredContexts() const
    {
        // The registry is shared with asynchronous queries, so its size is read under its lock.
        // The lock is released on return, so the number is only dependable once Settle has let the
        // work finish.
        FScopeLock Lock(OstraRoads::GetAsyncQueryContextsLock());
        return OstraRoads::GetAsyncQueryContexts().size();
    }

    UObject* Plain = nullptr;
    std::vector<FDelivery> Delivered;
};

TEST_F(RoadPathFinding, AQueryWithoutRoadOptionsGivesExactlyTheRecastPath)
{
    // The same query object goes to both searches, so a difference in the points can only come
    // from the road-aware layer.
    const FPathFindingQuery Asked = Query(Plain, FVector(-800, 600, 0), FVector(900, -700, 0));
    const FPathFindingResult Recast = ARecastNavMesh::FindPath(FNavAgentProperties(), Asked);
    const FPathFindingResult Roads = Find(Asked);
    EXPECT_EQ(Roads.Result, Recast.Result);
    EXPECT_EQ(Points(Roads), Points(Recast));
    ASSERT_NE(Roads.Path, nullptr);
    EXPECT_FALSE(Roads.Path->IsA(FOstraRoadsNavigationPath::Type));

    // The copy differs in its navigation data alone, so the error can only be due to the query
    // belonging to another mesh.
    FPathFindingQuery Elsewhere = Asked;
    Elsewhere.NavData = World()->SpawnActor<ARecastNavMesh>();
    EXPECT_EQ(Find(Elsewhere).Result, ENavigationQueryResult::Error) << "only the road navigation mesh's own queries";
}

TEST_F(RoadPathFinding, EveryRoadQueryRefusesAPointBeyondTheWorldsBoundsWithAWarningNamingIt)
{
    const FVector Far(1e20, 0, 10);
    // The literal is split after the second escape because a hex escape takes in every hex digit
    // that follows it: written in one piece, the 2 of 2,097,152 would become part of the escape.
    const FString Bounds = " lies beyond the world's bounds of \xC2\xB1" "2,097,152";
    std::shared_ptr<FNavigationPath> Path;
    FVector Nearest;
    std::vector<int64> Keys;
    // Line is the start of the expected warning, up to the named place, and Bounds completes it.
    // Ask returns whether the query succeeded, which brings functions with different return types
    // to one yes or no.
    const struct
    {
        FString Line;
        std::function<bool()> Ask;
    } Cases[] = {
        {"AOstraRoadsNavMesh::FindPathWithRoads: refused: the start (1e+20, 0, 10)",
         [&] { return Find(Query(Roads(), Far, FVector(700, -20, 0))).Result == ENavigationQueryResult::Success; }},
        {"AOstraRoadsNavMesh::FindPathWithRoads: refused: the end (0, 0, -3.4e+38)",
         [&] { return Find(Query(Roads(), FVector(-600, 20, 0), FVector(0, 0, -3.4e38))).Result == ENavigationQueryResult::Success; }},
        {"UOstraRoadsSubsystemImpl::GeneratePath: refused: the end (1e+20, 0, 10)", [&] { return Roads()->GeneratePath(Roads(), FVector(-600, 20, 0), Far, Path); }},
        {"UOstraRoadsSubsystemImpl::FindNearestPointOnSegments: refused: the location (1e+20, 0, 10)", [&] { return Roads()->FindNearestPointOnSegments(Far, Nearest); }},
        {"UOstraRoadsSubsystemImpl::QueryRoadsInRadius: refused: the centre (1e+20, 0, 10)",
         [&] { return Roads()->QueryRoadsInRadius(FOstraRoadsAreaQuery{Far, 1e30f}, Keys); }},
    };
    for (const auto& Case : Cases)
    {
        // A new capture for each case, so the count of one covers that query alone: a missing
        // warning and a repeated one both fail.
        FLogCapture Log;
        EXPECT_FALSE(Case.Ask()) << Case.Line;
        EXPECT_EQ(Log.Count(Case.Line + Bounds), 1) << Case.Line;
    }
    // The refused GeneratePath must leave its output untouched. This has to be checked before the
    // next call fills the same pointer.
    EXPECT_EQ(Path, nullptr);
    // The same queries within the world answer.
    EXPECT_TRUE(Roads()->GeneratePath(Roads(), FVector(-600, 20, 0), FVector(700, -20, 0), Path));
    EXPECT_TRUE(Roads()->FindNearestPointOnSegments(FVector(-600, 20, 0), Nearest));
    EXPECT_TRUE(Roads()->QueryRoadsInRadius(FOstraRoadsAreaQuery{FVector(-600, 20, 0), 100.0f}, Keys));
}

TEST_F(RoadPathFinding, ARoadRequestGivesARoadPathRecordWithEachPointsWayPointAndRoadInformation)
{
    const FPathFindingQuery Asked = Query(Roads(), FVector(-600, 20, 0), FVector(700, -20, 0));
    const FPathFindingResult Result = Find(Asked);
    ASSERT_EQ(Result.Result, ENavigationQueryResult::Success);
    const FOstraRoadsNavigationPath* Road = RoadRecord(Result);
    ASSERT_NE(Road, nullptr);
    EXPECT_TRUE(Road->IsReady());

    FOstraRoadsPathQuery Search;
    Search.GraphData = Roads()->GetGraphData();
    // The start goes into the direct search as asked, the end as projected onto the mesh. The
    // locations are compared exactly below, so both searches have to begin from the same two
    // places.
    Search.StartLocation = Asked.StartLocation;
    FNavLocation End;
    ASSERT_TRUE(Mesh->ProjectPoint(Asked.EndLocation, End));
    Search.EndLocation = End.Location;
    Search.Options.Flags = FOptions::bRoadPath | FOptions::bNavMeshResultAsRoadPath | FOptions::bNavMeshIfNoRoadPath;
    Search.Querier = Roads();
    std::vector<FOstraRoadsPathPoint> Expected;
    ASSERT_EQ(OstraRoads::FindRoadPath(Search, Expected), EOstraRoadsFindPathStatus::Success);
    ASSERT_EQ(Road->PathPoints.size(), Expected.size());
    ASSERT_EQ(Road->RoadPointInfos.size(), Expected.size());
    for (size_t Index = 0; Index < Expected.size(); ++Index)
    {
        EXPECT_EQ(Road->PathPoints[Index].Location, Expected[Index].Location) << Index;
        // Points that are no way point have the index -1. The cast to uint32 comes first, so the
        // expected reference for them is 4294967295 and not a sign-extended value.
        EXPECT_EQ(Road->PathPoints[Index].NodeRef, NavNodeRef(uint32(Expected[Index].NodeIdx))) << Index;
        EXPECT_EQ(Road->RoadPointInfos[Index].SegmentIndex, Expected[Index].SegmentIdx) << Index;
        // The mask keeps the five lowest flag bits; higher bits the search may set are not
        // expected in the path record.
        EXPECT_EQ(Road->RoadPointInfos[Index].PointFlags, Expected[Index].Flags & 0x1F) << Index;
    }
}

TEST_F(RoadPathFinding, ARoadRequestWithoutARoadPathTakesTheMeshPathAsARoadRecordWhenAllowed)
{
    // Far off the road at both ends: the road path is too inefficient.
    const FVector Start(0, 1500, 0), End(300, 1500, 0);
    // The ends are 300 apart and each 1500 from the road, so going by road would mean about 3000
    // off it for a few hundred on it.
    const FPathFindingResult Recast = ARecastNavMesh::FindPath(FNavAgentProperties(), Query(Plain, Start, End));
    const FPathFindingResult Fallen = Find(Query(OwnerWith(FOptions::bRoadPath | FOptions::bNavMeshIfNoRoadPath), Start, End));
    ASSERT_EQ(Fallen.Result, ENavigationQueryResult::Success);
    const FOstraRoadsNavigationPath* Road = RoadRecord(Fallen);
    ASSERT_NE(Road, nullptr);
    EXPECT_EQ(Points(Fallen), Points(Recast));
    EXPECT_TRUE(AllNavMeshPoints(*Road));

    // The same places with the fallback flag taken away, which shows that the success above came
    // from the flag and not from a road path.
    const FPathFindingResult Refused = Find(Query(OwnerWith(FOptions::bRoadPath), Start, End));
    EXPECT_EQ(Refused.Result, ENavigationQueryResult::Error);
    EXPECT_EQ(Refused.Path, nullptr) << "no mesh path without 0x08";
}

// With start and end in the same place there is nothing to search, yet the caller still gets a
// finished path. Its type depends on the flags: of the two tried here, only bAlwaysRoadPathRecord
// turns the single point into a road record.
TEST_F(RoadPathFinding, AStartAtTheProjectedEndGivesOneReadyPoint)
{
    FNavLocation OnMesh;
    ASSERT_TRUE(Mesh->ProjectPoint(FVector(200, 500, 60), OnMesh));
    for (const uint8 Flags : {uint8(FOptions::bNavMeshResultAsRoadPath), uint8(FOptions::bAlwaysRoadPathRecord)})
    {
        // The start is 0.00005 away from the projected end, close enough to count as the same
        // place without being equal to it. The end is passed in unprojected, so the query has to
        // project it before it can notice this.
        const FPathFindingResult Result = Find(Query(OwnerWith(Flags), OnMesh.Location + FVector(0.00005, 0, 0), FVector(200, 500, 60)));
        ASSERT_EQ(Result.Result, ENavigationQueryResult::Success);
        ASSERT_NE(Result.Path, nullptr);
        EXPECT_TRUE(Result.Path->IsReady());
        EXPECT_EQ(Points(Result), std::vector<FVector>{OnMesh.Location}) << "at the projected end";
        const FOstraRoadsNavigationPath* Road = RoadRecord(Result);
        EXPECT_EQ(Road != nullptr, Flags == FOptions::bAlwaysRoadPathRecord);
        if (Road)
        {
            EXPECT_TRUE(AllNavMeshPoints(*Road));
        }
    }
}

TEST_F(RoadPathFinding, APlainQueryOffTheGameThreadOrWhoseOwnerHasNoWorldGetsError)
{
    const FPathFindingQuery Asked = Query(Plain, FVector(-800, 600, 0), FVector(900, -700, 0));
    FPathFindingResult OnWorker;
    // Waiting for the task at once keeps the captured references valid and makes OnWorker readable
    // on this thread.
    FTasks::Launch([&] { OnWorker = Find(Asked); }).Wait();
    EXPECT_EQ(OnWorker.Result, ENavigationQueryResult::Error);
    EXPECT_EQ(OnWorker.Path, nullptr);

    // The transient package belongs to no world, so neither does the owner. The places are ones
    // that give a road path elsewhere, and the mesh fallback is allowed, but neither helps here.
    UOstraRoadsPathFindingQueryOwnerWithContext* Homeless = OwnerWith(FOptions::bRoadPath | FOptions::bNavMeshIfNoRoadPath, GetTransientPackage());
    EXPECT_EQ(Find(Query(Homeless, FVector(-600, 20, 0), FVector(700, -20, 0))).Result, ENavigationQueryResult::Error);
}

TEST_F(RoadPathFinding, WithUnifiedNavigationAQueryWithoutOwnerOrDefaultOptionsGoesToTheHook)
{
    FScopedRoadsVariable Unified("ov.Roads.EnableUnifiedNavigation", 1);
    const FPathFindingQuery Asked = Query(Roads(), FVector(-600, 20, 0), FVector(700, -20, 0));
    FPathFindingResult WithoutHook;
    {
        // The inner block ends the empty hook's scope before the recording hook is installed, so
        // the two never overlap.
        OstraRoads::FScopedUnifiedPathFindingHook NoHook(nullptr);
        WithoutHook = Find(Asked);
    }
    EXPECT_EQ(RoadRecord(WithoutHook), nullptr) << "the recast search when no hook is installed";
    EXPECT_EQ(Points(WithoutHook), Points(ARecastNavMesh::FindPath(FNavAgentProperties(), Asked)));

    OstraRoads::FScopedUnifiedPathFindingHook Hook(&RecordingHook);
    // Of the three queries from here on, this one alone may raise the count. The next sets the
    // default-options flag and the last has an owner with options, so the count must still be 1 at
    // the end.
    Find(Asked);
    EXPECT_EQ(GHookCalls, 1);
    FPathFindingQuery Defaults = Asked;
    Defaults.NavDataFlags = EOstraRoadsNavDataFlags::DefaultRoadOptions;
    Find(Defaults);
    EXPECT_NE(RoadRecord(Find(Query(OwnerWith(FOptions::bRoadPath), Asked.StartLocation, Asked.EndLocation))), nullptr);
    EXPECT_EQ(GHookCalls, 1) << "an options owner or 0x08 keeps the road-aware flow";
}

TEST_F(RoadPathFinding, WithUnifiedNavigationAnAsynchronousRequestReachesTheHookOnTheGameThread)
{
    FScopedRoadsVariable Unified("ov.Roads.EnableUnifiedNavigation", 1);
    OstraRoads::FScopedUnifiedPathFindingHook Hook(&RecordingHook);
    const FPathFindingQuery Asked = Query(Plain, FVector(-800, 600, 0), FVector(900, -700, 0));
    // Taken from recast directly, since RecordingHook answers with that same search. This call
    // does not pass through the hook and leaves the count at zero.
    const std::vector<FVector> Expected = Points(ARecastNavMesh::FindPath(FNavAgentProperties(), Asked));
    ASSERT_FALSE(Expected.empty());
    const uint32 Id = Mesh->FindPathAsync(System, FNavAgentProperties(), Asked, Recorder(), nullptr, 0);
    ASSERT_NE(Id, 0u);
    Settle();
    ASSERT_EQ(Delivered.size(), 1u);
    EXPECT_EQ(Delivered[0].Id, Id);
    EXPECT_EQ(Delivered[0].Result, ENavigationQueryResult::Success);
    // The delivery is wrapped in a result only because Points reads its path from one.
    FPathFindingResult Got(Delivered[0].Result);
    Got.Path = Delivered[0].Path;
    EXPECT_EQ(Points(Got), Expected);
    EXPECT_EQ(GHookCalls, 1) << "once, by the game thread's retry";
    EXPECT_EQ(RegisteredContexts(), 0u);
}

TEST_F(RoadPathFinding, HybridQueriesNeverChangeTheMeshsDefaultFilterOrTheirOwn)
{
    // Copies by value, taken before the first query, to compare with at the end; a pointer would
    // follow whatever the queries did to the filter.
    const FNavigationQueryFilter Untouched = *Mesh->GetDefaultQueryFilter();
    auto Own = Mesh->GetDefaultQueryFilter()->GetCopy();
    const FNavigationQueryFilter OwnBefore = *Own;
    UOstraRoadsPathFindingQueryOwnerWithContext* Owner = OwnerWith(FOptions::bRoadPath | FOptions::bHybridAllowed | FOptions::bHybridPath);
    const FPathFindingQuery Asked = Query(Owner, FVector(-800, 600, 0), FVector(900, -700, 0));
    const std::vector<FVector> First = Points(Find(Asked));
    ASSERT_FALSE(First.empty());
    FPathFindingQuery WithOwn = Asked;
    WithOwn.QueryFilter = Own;
    // Queries with the mesh's default filter and with the caller's own take turns. A change left
    // behind in either filter, even one that builds up a little on each run, would show in a later
    // path or in the final comparison.
    for (int32 Run = 0; Run < 100; ++Run)
    {
        ASSERT_EQ(Points(Find(Asked)), First) << "run " << Run;
        Find(WithOwn);
    }
    EXPECT_TRUE(*Mesh->GetDefaultQueryFilter() == Untouched);
    EXPECT_TRUE(*Own == OwnBefore);
}

TEST_F(RoadPathFinding, AnAsynchronousRoadRequestIsDeliveredOnALaterFrameAndLeavesTheRegistry)
{
    FPathFindingQuery Asked = Query(Roads(), FVector(-600, 20, 0), FVector(700, -20, 0));
    const FName Context("Tester");
    const uint32 Id = Mesh->FindPathAsync(System, FNavAgentProperties(), Asked, Recorder(), &Context, 0);
    ASSERT_NE(Id, 0u);
    // Holding the context here keeps it alive beyond completion, so its graph data can still be
    // read after the registry has let go of the id.
    const std::shared_ptr<FOstraRoadsAsyncQueryContext> Made = OstraRoads::FindRoadQueryContext(Id);
    ASSERT_NE(Made, nullptr);
    EXPECT_EQ(Made->QueryId, Id);
    EXPECT_EQ(Made->Options.ContextName, Context);
    EXPECT_EQ(Made->GraphList, Roads()->GetGraphLock());
    // Nothing may be delivered from inside FindPathAsync itself; the caller has its id before the
    // delegate can run.
    EXPECT_TRUE(Delivered.empty());
    Settle();
    ASSERT_EQ(Delivered.size(), 1u);
    EXPECT_EQ(Delivered[0].Id, Id);
    EXPECT_EQ(Delivered[0].Result, ENavigationQueryResult::Success);
    ASSERT_NE(Delivered[0].Path, nullptr);
    EXPECT_TRUE(Delivered[0].Path->IsA(FOstraRoadsNavigationPath::Type));
    EXPECT_EQ(Made->GraphData, Roads()->GetGraphData());
    EXPECT_EQ(OstraRoads::FindRoadQueryContext(Id), nullptr) << "the completion drops the id";

    // An id of 0 means that the request was not accepted. Callers may neither set the internal
    // asynchronous flag themselves nor pass a path instance to fill. The flags are cleared in
    // between so that the second refusal has the path instance as its sole cause.
    Asked.NavDataFlags = EOstraRoadsNavDataFlags::AsyncRoadRequest;
    EXPECT_EQ(Mesh->FindPathAsync(System, FNavAgentProperties(), Asked, Recorder(), nullptr, 0), 0u);
    Asked.NavDataFlags = 0;
    Asked.PathInstanceToFill = std::make_shared<FNavMeshPath>();
    EXPECT_EQ(Mesh->FindPathAsync(System, FNavAgentProperties(), Asked, Recorder(), nullptr, 0), 0u);
}

TEST_F(RoadPathFinding, ACancelledAsynchronousRequestIsRefusedBySearchAndDeliversNothing)
{
    const FPathFindingQuery Asked = Query(Roads(), FVector(-600, 20, 0), FVector(700, -20, 0));
    const uint32 Id = Mesh->FindPathAsync(System, FNavAgentProperties(), Asked, Recorder(), nullptr, 0);
    ASSERT_NE(Id, 0u);
    const std::shared_ptr<FOstraRoadsAsyncQueryContext> Made = OstraRoads::FindRoadQueryContext(Id);
    ASSERT_NE(Made, nullptr);
    // Aborting marks the context as cancelled and drops its id at once. The test's own pointer
    // keeps the context alive, as a running search's would, so the mark can be read.
    Mesh->AbortAsyncFindPathRequest(nullptr, Id);
    EXPECT_EQ(Made->bCancelled.load(), 1);
    EXPECT_EQ(OstraRoads::FindRoadQueryContext(Id), nullptr);
    Settle();
    EXPECT_TRUE(Delivered.empty());

    // The search of a request whose context is cancelled or gone.
    FPathFindingQuery Searched = Asked;
    Searched.NavDataFlags = EOstraRoadsNavDataFlags::AsyncRoadRequest;
    auto Cancelled = std::make_shared<FOstraRoadsAsyncQueryContext>();
    // Registered by hand under a made-up id, so that the synchronous call below plays the part of
    // the worker's search for that request.
    OstraRoads::RegisterRoadQueryContext(987654, Cancelled);
    Cancelled->bCancelled = 1;
    Searched.AsyncQueryId = 987654;
    EXPECT_EQ(Find(Searched).Result, ENavigationQueryResult::Error);
    // This was the last owner and the registry does not keep contexts alive. The same query now
    // fails because its id leads to no context, not because of the cancel mark.
    Cancelled.reset();
    EXPECT_EQ(Find(Searched).Result, ENavigationQueryResult::Error);
    EXPECT_EQ(RegisteredContexts(), 0u) << "a context that dies leaves the registry";
}

TEST_F(RoadPathFinding, AGraphRegistrationWhileEightRoadSearchesRunWaitsForThem)
{
    std::vector<uint32> Ids;
    for (int32 Index = 0; Index < 8; ++Index)
    {
        // The starts run from -900 to -550 in steps of 50, each within the road and 20 beside its
        // middle line, so the eight searches differ but should each find a road path.
        const FPathFindingQuery Asked = Query(Roads(), FVector(-900 + 50.0 * Index, 20, 0), FVector(900, -20, 0));
        Ids.push_back(Mesh->FindPathAsync(System, FNavAgentProperties(), Asked, Recorder(), nullptr, 0));
        ASSERT_NE(Ids.back(), 0u);
    }
    // The registration takes the graph lock exclusively while the workers may hold it shared.
    SpawnGraph(500.0);
    Settle();
    // The new graph may come before, between or after the searches; whatever the order, none of
    // the eight may be lost or fail because of it.
    ASSERT_EQ(Delivered.size(), 8u);
    for (const FDelivery& Delivery : Delivered)
    {
        EXPECT_EQ(Delivery.Result, ENavigationQueryResult::Success);
        EXPECT_TRUE(Delivery.Path && Delivery.Path->IsA(FOstraRoadsNavigationPath::Type));
    }
    EXPECT_EQ(RegisteredContexts(), 0u);
}

// A start that is no place is refused before the worker's search: no search fails, so none asks the game thread to
// retry it.
TEST_F(RoadPathFinding, AnAsynchronousRequestFromNoPlaceIsRefusedBeforeTheWorkersSearch)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    FPathFindingQuery Asked = Query(Plain, FVector(NaN, 0, 0), FVector(700, -20, 0));
    const uint32 Id = Mesh->FindPathAsync(System, FNavAgentProperties(), Asked, Recorder(), nullptr, 0);
    // The request is accepted with a valid id even though its start is unusable. The refusal comes
    // later and reaches the caller as a delivered error, not as an id of 0.
    ASSERT_NE(Id, 0u);
    const std::shared_ptr<FOstraRoadsAsyncQueryContext> Made = OstraRoads::FindRoadQueryContext(Id);
    ASSERT_NE(Made, nullptr);
    Settle();
    EXPECT_EQ(int(Made->FallbackFlags & EOstraRoadsFallbackFlags::RetryOnGameThread), 0);
    ASSERT_EQ(Delivered.size(), 1u);
    EXPECT_EQ(Delivered[0].Result, ENavigationQueryResult::Error);
}

// A worker's search that fails asks the game thread to search again; should that fail too, the search runs once
// more from the start moved onto the mesh (a start above the floor, off the mesh but near it).
TEST_F(RoadPathFinding, AnAsynchronousRequestWhoseSearchFailsIsRetriedOnTheGameThread)
{
    const FPathFindingQuery Asked = Query(Plain, FVector(-800, 600, 60), FVector(900, -700, 0));
    const std::vector<FVector> Expected = Points(ARecastNavMesh::FindPath(FNavAgentProperties(), Asked));
    ASSERT_FALSE(Expected.empty());
    struct FCase
    {
        // The number of searches in a row that are made to fail, counted from the worker's own.
        int32 Failures;
        ENavigationQueryResult Result;
    };
    // With 1 failure the worker's search fails and the game thread's succeeds. With 2 the retry
    // fails as well and the search from the moved start succeeds. With 3 no attempt is left, so
    // the caller gets an error.
    for (const FCase& Case : {FCase{1, ENavigationQueryResult::Success}, FCase{2, ENavigationQueryResult::Success}, FCase{3, ENavigationQueryResult::Error}})
    {
        SCOPED_TRACE(Case.Failures);
        // The cases share one fixture, so the earlier delivery has to go before exactly one is
        // expected again.
        Delivered.clear();
        // Set up after Expected was computed, because that recast search would otherwise use up
        // one of the failures.
        FScopedRecastSearchFailures Failing(Case.Failures);
        const uint32 Id = Mesh->FindPathAsync(System, FNavAgentProperties(), Asked, Recorder(), nullptr, 0);
        ASSERT_NE(Id, 0u);
        const std::shared_ptr<FOstraRoadsAsyncQueryContext> Made = OstraRoads::FindRoadQueryContext(Id);
        ASSERT_NE(Made, nullptr);
        Settle();
        EXPECT_NE(int(Made->FallbackFlags & EOstraRoadsFallbackFlags::RetryOnGameThread), 0);
        EXPECT_EQ(Failing.GetRemaining(), 0) << "every failure was a search";
        ASSERT_EQ(Delivered.size(), 1u);
        EXPECT_EQ(Delivered[0].Id, Id);
        EXPECT_EQ(Delivered[0].Result, Case.Result);
        FPathFindingResult Got(Delivered[0].Result);
        Got.Path = Delivered[0].Path;
        if (Case.Result == ENavigationQueryResult::Success)
        {
            // Holds for the moved start too: its path must have the same points as the one asked
            // for from 60 above the floor.
            EXPECT_EQ(Points(Got), Expected);
        }
        EXPECT_EQ(RegisteredContexts(), 0u);
    }
}
} // namespace
