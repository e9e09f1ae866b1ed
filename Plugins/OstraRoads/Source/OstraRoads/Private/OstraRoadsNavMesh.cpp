/*
 * Finds paths that combine searches of the road graphs with searches of the navigation mesh.
 * FindPathWithRoads is the mesh's path-finding implementation: it takes options and graphs from
 * the querier or, for an asynchronous request, from a registered context, and passes them to
 * FRoadSearch, whose Run chooses among mesh, road and hybrid paths. FindPathAsync gathers in that
 * context what a worker needs, queues the request and registers the context under its id. The
 * completion delegate may search again on the game thread before it delivers the result. A unified
 * hook can take over plain queries.
 */
#include "OstraRoadsNavMesh.h"

#include "Core/ConsoleManager.h"
#include "Core/Tasks.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "GraphFollowing/OstraRoadsPathSearch.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"
#include "OstraNavArea_Road.h"
#include "OstraRoadsAsyncQueryContext.h"
#include "OstraRoadsHybridPath.h"
#include "OstraRoadsModule.h"
#include "OstraRoadsNavMeshAreas.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsPathFindingQueryOwnerWithContext.h"
#include "OstraRoadsQuerierOptions.h"
#include "OstraRoadsSubsystemImpl.h"
#include "OstraRoadsUtils.h"

#include <atomic>
#include <optional>

QS_IMPLEMENT_CLASS(UOstraNavArea_Road, "OstraRoads")
QS_IMPLEMENT_CLASS(AOstraRoadsNavMesh, "OstraRoads", [](auto& C) { C.template Interface<IOstraPathfindingProvider>(); })

namespace
{
const FConsoleVariableHandle CVarUnifiedNavigation("ov.Roads.EnableUnifiedNavigation");
const FConsoleVariableHandle CVarHybridPath("ov.Roads.EnableHybridPath");
const FConsoleVariableHandle CVarHybridPathSmoothing("ov.Roads.EnableHybridPathSmoothing");
const FConsoleVariableHandle CVarNavPathSegments("ov.Roads.PathFollowing.EnableNavPathSegments");

// Stored with release and loaded with acquire, so a thread that sees a new hook also sees what was
// written before it was set.
std::atomic<FOstraUnifiedPathFindingHook> GUnifiedHook{nullptr};

using FOptions = FOstraRoadsPathFindingOptions;

// Each axis is compared by itself: points with equal X and Y still differ when their heights are 1
// apart.
bool NearlyEqualPerAxis(const FVector& A, const FVector& B)
{
    return std::abs(A.X - B.X) <= 0.0001 && std::abs(A.Y - B.Y) <= 0.0001 && std::abs(A.Z - B.Z) <= 0.0001;
}

// The querier is the pawn of its world's first player controller (whose failed queries are not retried).
bool IsFirstPlayerPawn(const UObject* Querier)
{
    // A null querier, a world without a player controller and a controller without a pawn all give
    // false, which leaves the query open to a retry.
    const UWorld* World = Querier ? Querier->GetWorld() : nullptr;
    const APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
    return Player && Player->GetPawn() && static_cast<const UObject*>(Player->GetPawn()) == Querier;
}

// A world being torn down counts as dead although its pointer is still set.
bool IsWorldLive(const UWorld* World) { return World && !World->bIsTearingDown; }

// Every point of the record becomes a navigation-mesh point (-1, 0x10).
void MarkPointsAsNavMesh(FOstraRoadsNavigationPath& Path)
{
    // assign replaces earlier infos and makes the list exactly as long as PathPoints, since the
    // two are matched by index.
    Path.RoadPointInfos.assign(Path.PathPoints.size(), FOstraRoadsPointInfo{-1, EOstraRoadsPointFlags::NavMesh});
}

// The state of one road-aware search, from its start to its return: the lock of an asynchronous road request's
// graph list is held for the whole of it.
struct FRoadSearch
{
    // These are references, so the caller's agent properties and the mesh must outlive the search.
    const FNavAgentProperties& AgentProperties;
    const AOstraRoadsNavMesh& Mesh;
    // Held as a copy because Run replaces the end and the filter for a hybrid search, and an
    // asynchronous request has its flag cleared here.
    FPathFindingQuery Query;
    std::shared_ptr<FOstraRoadsAsyncQueryContext> Context;
    FOptions Options;
    // A plain query's hybrid variables ask for a hybrid path (and its smoothing) without setting the options' flags:
    // the road search's efficiency test spares only requests that carry bHybridPath themselves.
    bool bHybridVariable = false;
    bool bSmoothingVariable = false;
    // Stays empty for plain queries and for asynchronous requests that ask for no road path.
    std::optional<FReadScopeLock> GraphListLock;
    const FOstraRoadsGraphData* GraphData = nullptr;
    // A view, not a copy: the list it points into must stay unchanged until the search returns.
    std::span<const FOstraRoadsGraphDataEntry> GraphList;

    // A failed search's retry: an asynchronous request asks the game thread to retry; the first player's pawn is
    // never retried; otherwise from the start moved onto the mesh, when it can be.
    bool BuildFallbackQuery(const FPathFindingQuery& Failed, FPathFindingQuery& OutFallback) const
    {
        if (Context)
        {
            // The completion delegate reads this flag and runs the plain route; returning false
            // ends the attempt on the worker.
            Context->FallbackFlags |= EOstraRoadsFallbackFlags::RetryOnGameThread;
            return false;
        }
        if (IsFirstPlayerPawn(Failed.Querier.Get()))
        {
            return false;
        }
        FVector Start;
        if (!OstraRoads::ProjectStartForHybridPath(Mesh, AgentProperties, Failed, Start))
        {
            return false;
        }
        // Filter, end and flags stay those of the failed query; only the start moves.
        OutFallback = Failed;
        OutFallback.StartLocation = Start;
        return true;
    }
    // BuildFallbackQuery is called only after an Error, so a Fail, such as a refused partial path,
    // is final.
    FPathFindingResult RunMeshQuery(const FPathFindingQuery& MeshQuery, bool bRoadRecord) const
    {
        return OstraRoads::RunPathQueryWithRetry(AgentProperties, MeshQuery, bRoadRecord,
                                                 [this](const FPathFindingQuery& Failed, FPathFindingQuery& Out) { return BuildFallbackQuery(Failed, Out); });
    }

    // Serves a start that already equals the projected end: no search runs, and the path holds
    // that one location.
    FPathFindingResult BuildSinglePointPath(const FVector& Location, bool bRoadRecord) const
    {
        std::shared_ptr<FNavigationPath> Path;
        if (bRoadRecord)
        {
            auto Road = OstraRoads::CreateOrReuseRoadPath(Mesh, Query);
            Road->PathPoints.emplace_back(Location);
            // Added together with the path point, which keeps one info for each point.
            Road->RoadPointInfos.push_back({-1, EOstraRoadsPointFlags::NavMesh});
            Path = Road;
        }
        else
        {
            if (Query.PathInstanceToFill && Query.PathInstanceToFill->IsA(FNavMeshPath::Type))
            {
                Path = Query.PathInstanceToFill;
                // An instance the query brought is reset before it is refilled; only a newly made
                // path is registered.
                Path->ResetForSearch();
            }
            else
            {
                Path = MakeNavPath<FNavMeshPath>();
                Mesh.RegisterActivePath(Path, true);
            }
            Path->SetQueryData(&Mesh, Query.Querier.Get(), Query.NavDataFlags);
            Path->PathPoints.emplace_back(Location);
        }
        Path->MarkReady();
        FPathFindingResult Result(ENavigationQueryResult::Success);
        Result.Path = Path;
        return Result;
    }

    // The road path search from Start to End into a road path record; false when a plain query's owner has no
    // world. Without graph data no search runs (Result stays Error, Status as given).
    bool FindRoadPathAsNavPath(const FVector& Start, const FVector& End, FPathFindingResult& OutResult, EOstraRoadsFindPathStatus& OutStatus) const
    {
        const FOstraRoadsGraphData* Data = GraphData;
        if (!Context)
        {
            const UObject* Owner = Query.Querier.Get();
            if (!Owner || !Owner->GetWorld())
            {
                return false;
            }
        }
        if (!Data)
        {
            // True together with an Error result lets Run carry on with the mesh path.
            return true;
        }
        FOstraRoadsPathQuery RoadQuery;
        RoadQuery.GraphData = Data;
        RoadQuery.StartLocation = Start;
        RoadQuery.EndLocation = End;
        RoadQuery.Options = Options;
        RoadQuery.Querier = Query.Querier.Get();
        if (Context)
        {
            // FindPathAsync read these from the querier on the game thread, so the worker need not
            // touch it.
            RoadQuery.AgentDirection = Context->AgentDirection;
            RoadQuery.AgentLastDirection = Context->AgentLastDirection;
            RoadQuery.bDirectionsGiven = true;
        }
        std::vector<FOstraRoadsPathPoint> Points;
        OutStatus = OstraRoads::FindRoadPath(RoadQuery, Points);
        if (OutStatus != EOstraRoadsFindPathStatus::Success)
        {
            // The reason travels in OutStatus: Run lets a mesh path stand in for a road that was
            // too short or too inefficient when navigation path segments are enabled.
            return true;
        }
        auto Road = OstraRoads::CreateOrReuseRoadPath(Mesh, Query);
        Road->SetQueryData(&Mesh, Query.Querier.Get(), Query.NavDataFlags);
        Road->PathPoints.reserve(Points.size());
        Road->RoadPointInfos.reserve(Points.size());
        for (const FOstraRoadsPathPoint& Point : Points)
        {
            // The node reference carries the road graph's node index here, not a mesh polygon. An
            // index of -1 passes through uint32 as 4294967295.
            Road->PathPoints.emplace_back(Point.Location, NavNodeRef(uint32(Point.NodeIdx)), 0);
            // Only the low five flag bits reach the record: 0x30 becomes 0x10.
            Road->RoadPointInfos.push_back({Point.SegmentIdx, uint8(Point.Flags & 0x1F)});
        }
        OutResult = FPathFindingResult(ENavigationQueryResult::Success);
        OutResult.Path = Road;
        return true;
    }

    // The mesh path re-issued as a road path record of navigation-mesh points.
    static FPathFindingResult AsRoadRecord(FPathFindingResult Result)
    {
        // If the conversion yields no record, the mesh result goes back unchanged.
        if (auto Road = OstraRoads::ConvertToRoadPath(Result.Path))
        {
            MarkPointsAsNavMesh(*Road);
            Road->MarkReady();
            Result.Path = Road;
        }
        return Result;
    }

    FPathFindingResult Run();
    FPathFindingResult RunRoadOnly();
    // A plain query reads the graphs the roads service of its querier's world publishes (game thread).
    void TakeGraphsOfQuerier()
    {
        const UObject* Querier = Query.Querier.Get();
        const UWorld* World = Querier ? Querier->GetWorld() : nullptr;
        // Without a querier, a world or the roads service both members stay empty, and the road
        // search then ends in Error without running.
        if (const auto* Roads = World ? World->GetSubsystem<UOstraRoadsSubsystemImpl>() : nullptr)
        {
            GraphData = Roads->GetGraphData();
            GraphList = Roads->GetGraphLock()->GraphDataList;
        }
    }
    // The query's end projected onto the mesh (its default extent and filter); the end itself when off it.
    FVector ProjectedEnd() const
    {
        FNavLocation Projected;
        return Mesh.ProjectPoint(Query.EndLocation, Projected, Mesh.GetDefaultQueryExtent(), Mesh.GetDefaultQueryFilter().get()) ? Projected.Location
                                                                                                                                : Query.EndLocation;
    }
};

// Runs the road search alone, with no mesh path to fall back on, so a status other than Success
// comes back as Error. The end is projected onto the mesh, but the start is used as given.
FPathFindingResult FRoadSearch::RunRoadOnly()
{
    if (!Query.QueryFilter && !Mesh.GetDefaultQueryFilter())
    {
        return FPathFindingResult(ENavigationQueryResult::Error);
    }
    const FVector End = ProjectedEnd();
    if (NearlyEqualPerAxis(Query.StartLocation, End))
    {
        return BuildSinglePointPath(End, true);
    }
    FPathFindingResult Result(ENavigationQueryResult::Error);
    EOstraRoadsFindPathStatus Status = EOstraRoadsFindPathStatus::Unknown;
    if (!FindRoadPathAsNavPath(Query.StartLocation, End, Result, Status))
    {
        return FPathFindingResult(ENavigationQueryResult::Error);
    }
    if (Result.Result == ENavigationQueryResult::Success && Result.Path)
    {
        Result.Path->MarkReady();
    }
    return Result;
}

// Works in stages: the mesh path, the stretch of it that follows roads, the road search over that
// stretch, and the joining of the two. Each stage reads what the earlier ones left in NavPath,
// Stretch and RoadPath, so their order matters.
FPathFindingResult FRoadSearch::Run()
{
    // A request for a hybrid path, by flag or by variable, has no effect unless bRoadPath and
    // bHybridAllowed are set too.
    const bool bHybrid = (Options.Has(FOptions::bHybridPath) || bHybridVariable) && Options.Has(FOptions::bRoadPath) && Options.Has(FOptions::bHybridAllowed);
    bool bRoadPath = Options.Has(FOptions::bRoadPath);
    const bool bAlwaysRecord = Options.Has(FOptions::bAlwaysRoadPathRecord);
    const bool bNavMeshAsRoad = Options.Has(FOptions::bNavMeshResultAsRoadPath);

    const std::shared_ptr<const FNavigationQueryFilter> Filter = Query.QueryFilter ? Query.QueryFilter : Mesh.GetDefaultQueryFilter();
    if (!Filter)
    {
        return FPathFindingResult(ENavigationQueryResult::Error);
    }
    // With no road option set, the query goes to the mesh search as the caller gave it, its end
    // not projected and its path instance kept.
    if (!bRoadPath && !bNavMeshAsRoad && !bAlwaysRecord)
    {
        return RunMeshQuery(Query, false);
    }

    const FVector End = ProjectedEnd();
    // Tested before any search, because a path between equal points needs neither the mesh nor the
    // graphs.
    if (NearlyEqualPerAxis(Query.StartLocation, End))
    {
        return BuildSinglePointPath(End, bAlwaysRecord);
    }

    std::shared_ptr<const FNavigationQueryFilter> RoadFilter = Filter;
    if (bHybrid)
    {
        // The copy also drops PathInstanceToFill, so a hybrid search builds new paths and leaves
        // the caller's instance alone.
        Query = OstraRoads::CopyQueryWithEndpoints(Query, std::nullopt, End);
        // An asynchronous request takes the filter FindPathAsync prepared; a plain query makes its
        // own here. A missing filter falls back to the mesh's default.
        RoadFilter = Context ? Context->RoadFilter : OstraRoads::GetQueryFilterWithRoadCosts(Query, Mesh);
        if (!RoadFilter)
        {
            RoadFilter = Mesh.GetDefaultQueryFilter();
        }
        if (!RoadFilter)
        {
            return FPathFindingResult(ENavigationQueryResult::Error);
        }
        Query.QueryFilter = RoadFilter;
    }

    // A request for a road alone skips the mesh search here and reaches it further down only if no
    // road path is found.
    const bool bNavFirst = !bRoadPath || bHybrid;
    FPathFindingResult NavPath(ENavigationQueryResult::Error);
    if (bNavFirst)
    {
        NavPath = RunMeshQuery(OstraRoads::CopyQueryWithEndpoints(Query, std::nullopt, End), true);
    }

    const bool bSmoothing = bHybrid && ((Options.Flags2 & FOptions::bHybridSmoothing) != 0 || bSmoothingVariable);
    // Starts as the whole route, with -1 for no edge and no segment, so a road search that is not
    // hybrid covers the full distance.
    OstraRoads::FOstraRoadStretch Stretch{Query.StartLocation, End, -1, -1, -1, -1};
    // A mesh path cut off by the search limit cannot show where the whole route meets the roads.
    // The road search then covers the full distance, and the mesh parts are fitted around its
    // result.
    const bool bAroundRoad = bHybrid && NavPath.Path && NavPath.Path->DidSearchReachedLimit();
    if (bHybrid && NavPath.Path && !bAroundRoad)
    {
        bool bUseStretch = true;
        // Without an id from the context, the probe asks the mesh for each area's class instead.
        const std::optional<int32> RoadAreaId = Context && Context->RoadAreaId >= 0 ? std::optional<int32>(Context->RoadAreaId) : std::nullopt;
        const OstraRoads::FOstraRoadAreaProbe Probe{&Mesh, RoadFilter.get(), RoadAreaId};
        OstraRoads::FindRoadStretch(Query, Probe, NavPath.Path.get(), bUseStretch, Stretch, GraphList);
        // A mesh path without a long enough stretch of road switches the road search off, and the
        // hybrid request ends with its mesh path.
        bRoadPath = bUseStretch;
    }

    FPathFindingResult RoadPath(ENavigationQueryResult::Error);
    EOstraRoadsFindPathStatus Status = EOstraRoadsFindPathStatus::Unknown;
    if (bRoadPath)
    {
        // False comes only from a plain query whose querier is gone or has no world; a road search
        // that finds nothing returns true.
        if (!FindRoadPathAsNavPath(Stretch.Start, Stretch.End, RoadPath, Status))
        {
            return FPathFindingResult(ENavigationQueryResult::Error);
        }
    }

    if (bAroundRoad && RoadPath.Path)
    {
        FPathFindingResult Around;
        // If this builder declines, control goes on to the joining below, where Stretch still
        // covers the whole route with edges of -1.
        if (OstraRoads::BuildHybridPathAroundRoadPath(Mesh, AgentProperties, Query, RoadFilter, RoadPath.Path, End, bSmoothing, Around))
        {
            Around.Path->MarkReady();
            return Around;
        }
    }

    // A mesh path may stand in for the road when the options ask for it, or when navigation path
    // segments are enabled and the road was too short or too inefficient.
    const bool bAcceptNavMesh = bNavMeshAsRoad || bAlwaysRecord ||
                                (CVarNavPathSegments.GetInt(0) > 0 &&
                                 (Status == EOstraRoadsFindPathStatus::PathTooShort || Status == EOstraRoadsFindPathStatus::PathTooInefficient));
    if (!RoadPath.Path)
    {
        if (bNavFirst && NavPath.Path && bAcceptNavMesh)
        {
            // Marks the points as mesh points. A mesh path that is not accepted is still returned
            // below, only without this step.
            NavPath = AsRoadRecord(NavPath);
        }
        else if (!bNavFirst && Options.Has(FOptions::bNavMeshIfNoRoadPath))
        {
            // The mesh search was skipped above for such a request, so it runs only now, when the
            // road has failed.
            NavPath = AsRoadRecord(RunMeshQuery(OstraRoads::CopyQueryWithEndpoints(Query, std::nullopt, End), true));
        }
    }

    // The mesh result stands unless a road path exists. With both, a hybrid request joins them
    // along the edges FindRoadStretch found; with a road path alone, that path is the answer.
    FPathFindingResult Result = NavPath;
    if (bHybrid && RoadPath.Path && NavPath.Path)
    {
        Result = OstraRoads::BuildHybridPathFromNavMeshPath(Mesh, Query, NavPath, RoadPath.Path, Stretch.FirstEdge, Stretch.LastEdge, bSmoothing);
    }
    else if (RoadPath.Path)
    {
        Result = RoadPath;
    }
    if (Result.Result == ENavigationQueryResult::Success && Result.Path)
    {
        // Left until the path is complete, since marking it ready announces it as finished.
        Result.Path->MarkReady();
    }
    return Result;
}
} // namespace

// --- the hook slot ---

FOstraUnifiedPathFindingHook OstraRoads::GetUnifiedPathFindingHook() { return GUnifiedHook.load(std::memory_order_acquire); }
void OstraRoads::SetUnifiedPathFindingHook(FOstraUnifiedPathFindingHook Hook) { GUnifiedHook.store(Hook, std::memory_order_release); }

// --- the asynchronous context registry ---

FOstraRoadsAsyncQueryContext::~FOstraRoadsAsyncQueryContext() { OstraRoads::UnregisterRoadQueryContext(QueryId); }

// The registry refers to the context weakly, so registering does not keep it alive. QueryId is
// stored in the context for its destructor, which removes the entry by that id.
void OstraRoads::RegisterRoadQueryContext(uint32 QueryId, const std::shared_ptr<FOstraRoadsAsyncQueryContext>& Context)
{
    FScopeLock Lock(GetAsyncQueryContextsLock());
    Context->QueryId = QueryId;
    GetAsyncQueryContexts()[QueryId] = Context;
}

void OstraRoads::UnregisterRoadQueryContext(uint32 QueryId)
{
    // An id of 0 stands for no request, so there is nothing to erase and the lock is not taken.
    if (QueryId == 0)
    {
        return;
    }
    FScopeLock Lock(GetAsyncQueryContextsLock());
    // Erasing an id that is no longer there does nothing, so the delegate, an abort and the
    // context's destructor may all unregister the same query.
    GetAsyncQueryContexts().erase(QueryId);
}

// --- the mesh ---

AOstraRoadsNavMesh::AOstraRoadsNavMesh()
{
    // The class's template object is left with what the base class set; only instances route their
    // searches through the roads.
    if (!IsTemplate())
    {
        FindPathImplementation = &AOstraRoadsNavMesh::FindPathWithRoads;
        RoadOptionsProvider = &OstraRoads::FillRoadOptionsFromQuerier;
    }
}

AOstraRoadsNavMesh::~AOstraRoadsNavMesh() = default;

// OutOptions is reset first, so a query without a provider is left with the defaults. The callers
// here ignore the return value and search with whatever was filled in.
bool AOstraRoadsNavMesh::GetRoadPathOptions(const FPathFindingQuery& Query, FOstraRoadsPathFindingOptions& OutOptions) const
{
    OutOptions = FOstraRoadsPathFindingOptions();
    if (Query.NavDataFlags & EOstraRoadsNavDataFlags::DefaultRoadOptions)
    {
        // The flag settles the options by itself: the querier is not asked, and hybrid paths are
        // allowed on top of the defaults.
        OutOptions.Flags |= FOstraRoadsPathFindingOptions::bHybridAllowed;
        return true;
    }
    return RoadOptionsProvider && RoadOptionsProvider(Query.Querier, OutOptions);
}

FPathFindingResult AOstraRoadsNavMesh::FindPathThroughHook(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query)
{
    // Loaded once, so the hook tested is the hook called even if another thread replaces it in
    // between.
    if (const FOstraUnifiedPathFindingHook Hook = OstraRoads::GetUnifiedPathFindingHook())
    {
        return Hook(AgentProperties, Query);
    }
    // Calls the Recast search directly, because the mesh's own implementation pointer leads back
    // to FindPathWithRoads.
    return ARecastNavMesh::FindPath(AgentProperties, Query);
}

FPathFindingResult AOstraRoadsNavMesh::FindPathWithRoads(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query)
{
    // The method has no instance, so the mesh comes from the query; navigation data of another
    // kind gives Error.
    const auto* Mesh = Cast<AOstraRoadsNavMesh>(Query.NavData.Get());
    if (!Mesh)
    {
        return FPathFindingResult(ENavigationQueryResult::Error);
    }
    const bool bAsync = (Query.NavDataFlags & EOstraRoadsNavDataFlags::AsyncRoadRequest) != 0;
    std::shared_ptr<FOstraRoadsAsyncQueryContext> Context;
    const UOstraRoadsPathFindingQueryOwnerWithContext* OptionsOwner = nullptr;
    if (bAsync)
    {
        // An abort both sets bCancelled and removes the registration, and either one ends the
        // request here before any search.
        Context = OstraRoads::FindRoadQueryContext(Query.AsyncQueryId);
        if (!Context || Context->bCancelled.load() != 0)
        {
            return FPathFindingResult(ENavigationQueryResult::Error);
        }
    }
    else
    {
        // Plain queries read the game's objects and the graphs without the graph lock: the game thread only.
        if (!FGameThreadQueue::IsInGameThread())
        {
            return FPathFindingResult(ENavigationQueryResult::Error);
        }
        OptionsOwner = Cast<UOstraRoadsPathFindingQueryOwnerWithContext>(Query.Querier.Get());
    }
    // A querier that is a query owner with context, or the DefaultRoadOptions flag, keeps a query
    // on the route below even when unified navigation is on.
    if (CVarUnifiedNavigation.GetInt(0) >= 1 && !OptionsOwner && (Query.NavDataFlags & EOstraRoadsNavDataFlags::DefaultRoadOptions) == 0)
    {
        if (!bAsync)
        {
            return FindPathThroughHook(AgentProperties, Query);
        }
        // The hook asks the querier for its request, a read of the game's objects: the completion's retry on the
        // game thread takes the plain route to it, where an Error alone would fail every asynchronous request.
        Context->FallbackFlags |= EOstraRoadsFallbackFlags::RetryOnGameThread;
        return FPathFindingResult(ENavigationQueryResult::Error);
    }

    FRoadSearch Search{AgentProperties, *Mesh, Query, Context};
    if (Context)
    {
        // These were completed on the game thread and already include the console variables, which
        // a plain query reads below.
        Search.Options = Context->Options;
    }
    else
    {
        Mesh->GetRoadPathOptions(Query, Search.Options);
        Search.bHybridVariable = CVarHybridPath.GetInt(0) > 0;
        Search.bSmoothingVariable = CVarHybridPathSmoothing.GetInt(0) > 0;
    }
    if (Context)
    {
        if (Search.Options.Has(FOptions::bRoadPath))
        {
            // An asynchronous road request made while the roads service was absent has no graph
            // list and cannot be searched.
            if (!Context->GraphList)
            {
                return FPathFindingResult(ENavigationQueryResult::Error);
            }
            // Taken before the list is read and kept inside Search, so a writer that takes the
            // same lock waits until Run has returned.
            Search.GraphListLock.emplace(Context->GraphList->Lock);
            const auto& List = Context->GraphList->GraphDataList;
            // The first graph serves the road search, while the whole list serves the lookup of
            // the nearest road points in FindRoadStretch.
            Context->GraphData = List.empty() ? nullptr : List.front().Data;
            Search.GraphData = Context->GraphData;
            Search.GraphList = List;
        }
        // Cleared in the search's copy, so the mesh queries made from it and the flags stored in
        // its paths no longer carry the mark.
        Search.Query.NavDataFlags &= ~EOstraRoadsNavDataFlags::AsyncRoadRequest;
    }
    else
    {
        Search.TakeGraphsOfQuerier();
    }
    return Search.Run();
}

// Takes the options from its caller and the graphs from the querier's world; neither the hook nor
// a context takes part.
FPathFindingResult AOstraRoadsNavMesh::FindRoadOnlyPath(const FPathFindingQuery& Query, const FOstraRoadsPathFindingOptions& Options)
{
    const auto* Mesh = Cast<AOstraRoadsNavMesh>(Query.NavData.Get());
    if (!Mesh)
    {
        return FPathFindingResult(ENavigationQueryResult::Error);
    }
    // The search keeps a reference to agent properties, so an object has to exist, though
    // RunRoadOnly does not read it.
    static const FNavAgentProperties NoAgent;
    FRoadSearch Search{NoAgent, *Mesh, Query, nullptr};
    Search.Options = Options;
    Search.TakeGraphsOfQuerier();
    return Search.RunRoadOnly();
}

// Belongs on the game thread, as it reads the querier, the world and the roads service. Its own
// early returns of 0 queue nothing, and the delegate is not called for them.
uint32 AOstraRoadsNavMesh::FindPathAsync(UNavigationSystemV1* NavSys, const FNavAgentProperties& AgentProperties, FPathFindingQuery Query,
                                         const FNavPathQueryDelegate& ResultDelegate, const FName* ContextName, int32 Mode)
{
    if (!NavSys)
    {
        return 0;
    }
    if (!Query.NavData.IsValid())
    {
        Query.NavData = NavSys->GetNavDataForProps(AgentProperties, Query.StartLocation);
    }
    // Other navigation data and hierarchical searches go to the navigation system with the
    // caller's own delegate and without a context.
    if (Query.NavData.Get() != this || Mode == int32(EPathFindingMode::Hierarchical))
    {
        return NavSys->FindPathAsync(AgentProperties, Query, ResultDelegate, EPathFindingMode(Mode));
    }
    // The flag is this method's own mark, set further down, so a query that already has it is
    // refused. So is a query with a path instance to fill, which a worker would otherwise write
    // into.
    if ((Query.NavDataFlags & EOstraRoadsNavDataFlags::AsyncRoadRequest) != 0 || Query.PathInstanceToFill)
    {
        return 0;
    }
    auto Context = std::make_shared<FOstraRoadsAsyncQueryContext>();
    GetRoadPathOptions(Query, Context->Options);
    if (CVarHybridPath.GetInt(0) >= 1)
    {
        // Unlike in a plain query, the variable sets the flag itself, so the road search sees
        // bHybridPath on the request.
        Context->Options.Flags |= FOptions::bHybridPath;
    }
    if (CVarHybridPathSmoothing.GetInt(0) > 0)
    {
        Context->Options.Flags2 |= FOptions::bHybridSmoothing;
    }
    if (ContextName && !ContextName->IsNone())
    {
        Context->Options.ContextName = *ContextName;
    }
    const FOptions& Options = Context->Options;
    const bool bHybrid = Options.Has(FOptions::bHybridPath) && Options.Has(FOptions::bRoadPath) && Options.Has(FOptions::bHybridAllowed);
    // The worker searches with a filter of its own: the caller may change its filter at once.
    Query.QueryFilter = (Query.QueryFilter ? Query.QueryFilter : GetDefaultQueryFilter())->GetCopy();
    if (bHybrid)
    {
        // Made after the filter was copied, so the road costs start from the request's own copy
        // and not from the caller's filter.
        Context->RoadFilter = OstraRoads::GetQueryFilterWithRoadCosts(Query, *this);
    }
    UWorld* MyWorld = GetWorld();
    if (!IsWorldLive(MyWorld))
    {
        return 0;
    }
    if (Options.Has(FOptions::bRoadPath))
    {
        if (const auto* Roads = MyWorld->GetSubsystem<UOstraRoadsSubsystemImpl>())
        {
            Context->GraphList = Roads->GetGraphLock();
        }
        if (bHybrid)
        {
            // Looked up now so that the probe can compare plain ids on the worker.
            Context->RoadAreaId = GetAreaID(UOstraNavArea_Road::StaticClass());
        }
    }
    // Read here, on the game thread: the worker's search takes them from the context.
    OstraRoads::ReadFollowingDirections(Query.Querier.Get(), Context->AgentDirection, Context->AgentLastDirection);
    // Set only now, after the filter and options were read from the unmarked query. Requested
    // below copies the flag and the context, and the retry has to strip both.
    Query.NavDataFlags |= EOstraRoadsNavDataFlags::AsyncRoadRequest;
    Query.AsyncContext = Context;

    // Weak, because the mesh may be gone by the time the delegate runs; the delegate tests it
    // before a retry.
    const TWeakObjectPtr<AOstraRoadsNavMesh> WeakMesh(this);
    const std::weak_ptr<FOstraRoadsAsyncQueryContext> WeakContext = Context;
    // Copied by value, since the caller's reference may have ended before the delegate runs.
    const FNavAgentProperties Agent = AgentProperties;
    const FPathFindingQuery Requested = Query;
    const FNavPathQueryDelegate Delegate = FNavPathQueryDelegate::CreateLambda(
        [WeakMesh, WeakContext, Agent, Requested, ResultDelegate](uint32 Id, ENavigationQueryResult Result, std::shared_ptr<FNavigationPath> Path) {
            // Done keeps the context alive to the end of the delegate. A context that is gone or
            // cancelled delivers nothing to the caller.
            const std::shared_ptr<FOstraRoadsAsyncQueryContext> Done = WeakContext.lock();
            if (!Done || Done->bCancelled.load() != 0)
            {
                OstraRoads::UnregisterRoadQueryContext(Id);
                return;
            }
            const UObject* Querier = Requested.Querier.Get();
            const UWorld* QuerierWorld = Querier ? Querier->GetWorld() : nullptr;
            const bool bLive = IsWorldLive(QuerierWorld) && WeakMesh.IsValid();
            // A retry needs a live querier world and a mesh that still exists, and the first
            // player's pawn is left out, as in BuildFallbackQuery.
            if (bLive && (Done->FallbackFlags & EOstraRoadsFallbackFlags::RetryOnGameThread) != 0 && !IsFirstPlayerPawn(Querier))
            {
                FPathFindingQuery Retry = Requested;
                // With the flag left on, FindPathWithRoads would take the asynchronous branch
                // again instead of the plain one. The id and context belong to the finished
                // request.
                Retry.NavDataFlags &= ~EOstraRoadsNavDataFlags::AsyncRoadRequest;
                Retry.AsyncQueryId = 0;
                Retry.AsyncContext.reset();
                FPathFindingResult Again = FindPathWithRoads(Agent, Retry);
                Result = Again.Result;
                Path = Again.Path;
            }
            OstraRoads::UnregisterRoadQueryContext(Id);
            // Tested a second time, because an abort during the retry comes after the first test.
            if (Done->bCancelled.load() != 0)
            {
                return;
            }
            if (!bLive)
            {
                // The caller still gets its callback when the world or the mesh is gone, as an
                // Error without a path.
                Result = ENavigationQueryResult::Error;
                Path.reset();
            }
            ResultDelegate.ExecuteIfBound(Id, Result, Path);
        });
    // Held across the queueing, so that a worker looking the context up waits for its registration.
    FScopeLock Lock(OstraRoads::GetAsyncQueryContextsLock());
    const uint32 Id = NavSys->FindPathAsync(AgentProperties, Query, Delegate, EPathFindingMode(Mode));
    if (Id != 0)
    {
        // Entered directly because the registry lock is already held here;
        // RegisterRoadQueryContext would take it a second time.
        Context->QueryId = Id;
        OstraRoads::GetAsyncQueryContexts()[Id] = Context;
    }
    return Id;
}

void AOstraRoadsNavMesh::AbortAsyncFindPathRequest(UNavigationSystemV1*, uint32 QueryId)
{
    if (const std::shared_ptr<FOstraRoadsAsyncQueryContext> Context = OstraRoads::FindRoadQueryContext(QueryId))
    {
        // Cancelling comes before unregistering: the lookup needs the entry, and a worker or
        // delegate that already holds the context can learn of the abort only from this flag.
        Context->bCancelled.store(1);
    }
    // The request went to the navigation system of the mesh's world, whichever the caller names; one delivered or
    // aborted already is no longer pending.
    if (UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(GetWorld()))
    {
        Navigation->RemovePendingAsyncQuery(QueryId);
    }
    OstraRoads::UnregisterRoadQueryContext(QueryId);
}
