/*
 * Decides where a mesh path runs along roads, and prepares the filters, queries and path records
 * that a road search uses. FindRoadStretch asks FOstraRoadAreaProbe for the first and last path
 * edges on road and then moves their outer ends to the road graphs. RunPathQueryWithRetry runs the
 * mesh search and at most one fallback into the same path. Filters and queries are changed only in
 * copies, so the caller's own stay as they were.
 */
#include "OstraRoadsNavMeshAreas.h"

#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Navigation/RecastNavMesh.h"
#include "OstraNavArea_Road.h"
#include "OstraRoadsModule.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsQueries.h"
#include "OstraRoadsUtils.h"

#include <cmath>

namespace OstraRoads
{
bool FOstraRoadAreaProbe::IsRoadArea(uint8 AreaId) const
{
    // A given id decides by number alone; without one the mesh is asked for the area's class.
    if (RoadAreaId)
    {
        return int32(AreaId) == *RoadAreaId;
    }
    return NavMesh && NavMesh->GetAreaClass(AreaId) == UOstraNavArea_Road::StaticClass();
}

bool FOstraRoadAreaProbe::IsRoadPoint(const FNavPathPoint& Point) const { return IsRoadArea(Point.GetAreaID()); }

bool FOstraRoadAreaProbe::IsRoadAreaAt(const FVector& Location) const
{
    if (!NavMesh)
    {
        return false;
    }
    const FNavigationQueryFilter* UsedFilter = Filter ? Filter : NavMesh->GetDefaultQueryFilter().get();
    const NavNodeRef Poly = NavMesh->FindNearestPoly(Location, NavMesh->GetDefaultQueryExtent(), UsedFilter);
    uint8 AreaId = 0;
    // A location with no polygon within the default extent counts as not on road.
    return Poly != INVALID_NAVNODEREF && NavMesh->GetPolyAreaID(Poly, AreaId) && IsRoadArea(AreaId);
}

// Looks for road one RoadProbeDistance ahead of P and the same distance to either side. For D =
// (10, 0, 0), U is (1, 0, 0) and N is (0, -1, 0), so from the origin with distance R the probes
// are (R, -R, 0) and (R, R, 0).
bool FOstraRoadAreaProbe::ProbeRoadBeside(const FVector& P, const FVector& D) const
{
    const FVector Horizontal(D.X, D.Y, 0.0);
    // A vertical or zero direction has no sides to probe.
    if (Horizontal.SizeSquared() <= 1e-8)
    {
        return false;
    }
    const FVector U = Horizontal.GetSafeNormal();
    const FVector N = U.Cross(FVector(0, 0, 1)).GetSafeNormal();
    if (std::abs(N.X) <= 0.0001 && std::abs(N.Y) <= 0.0001 && std::abs(N.Z) <= 0.0001)
    {
        return false;
    }
    const FVector Ahead = P + U * RoadProbeDistance;
    return IsRoadAreaAt(Ahead + N * RoadProbeDistance) || IsRoadAreaAt(Ahead - N * RoadProbeDistance);
}

bool FOstraRoadAreaProbe::IsPathEdgeOnRoad(const FNavigationPath& Path, int32 EdgeIndex) const
{
    // An edge joins a point to the next one: a path of five points has edges 0 to 3.
    if (EdgeIndex < 0 || size_t(EdgeIndex) + 1 >= Path.PathPoints.size())
    {
        return false;
    }
    const FNavPathPoint& P = Path.PathPoints[size_t(EdgeIndex)];
    const FNavPathPoint& Q = Path.PathPoints[size_t(EdgeIndex) + 1];
    const FVector D = Q.Location - P.Location;
    const bool bA = IsRoadPoint(P);
    const bool bB = IsRoadPoint(Q);
    if (D.X * D.X + D.Y * D.Y > 0.0001)
    {
        // The second point is probed with -D, so both probes look inwards along the edge. This
        // accepts a corner whose own area is not road while road lies beside the edge.
        return (bA || ProbeRoadBeside(P.Location, D)) && (bB || ProbeRoadBeside(Q.Location, -D));
    }
    // An almost vertical edge gives no direction to probe, so both points must lie in road area
    // themselves.
    return bA && bB;
}

// Returns the first edge on road, or -1, even when the stretch proves too short; bUseStretch tells
// whether it may be used.
int32 FindRoadStretch(const FPathFindingQuery& Query, const FOstraRoadAreaProbe& Probe, const FNavigationPath* Path, bool& bUseStretch,
                      FOstraRoadStretch& Out, std::span<const FOstraRoadsGraphDataEntry> GraphList)
{
    Out = FOstraRoadStretch{Query.StartLocation, Query.EndLocation, -1, -1, -1, -1};
    if (!bUseStretch || !Path)
    {
        return -1;
    }
    int32 First = -1;
    const int32 NumPoints = int32(Path->PathPoints.size());
    if (Probe.NavMesh && NumPoints >= 2)
    {
        for (int32 Edge = 0; Edge + 1 < NumPoints && First < 0; ++Edge)
        {
            if (Probe.IsPathEdgeOnRoad(*Path, Edge))
            {
                First = Edge;
            }
        }
        int32 Last = -1;
        // Searches from the far end, so edges between First and Last need not be on road. With
        // road edges 2 and 5, the stretch is 2 to 5 and takes in edges 3 and 4.
        for (int32 Edge = NumPoints - 2; Edge >= 0 && Last < 0 && First >= 0; --Edge)
        {
            if (Probe.IsPathEdgeOnRoad(*Path, Edge))
            {
                Last = Edge;
            }
        }
        if (First >= 0 && First <= Last)
        {
            Out.FirstEdge = First;
            Out.LastEdge = Last;
            double Length = 0.0;
            // Runs through Last itself: First 2 and Last 5 add up four edges, from point 2 to
            // point 6, ignoring height.
            for (int32 Point = First; Point <= Last; ++Point)
            {
                Length += FVector::Dist2D(Path->PathPoints[size_t(Point)].Location, Path->PathPoints[size_t(Point) + 1].Location);
            }
            // A shorter stretch falls through to bUseStretch = false, though Out keeps its edges.
            if (Length >= MinRoadStretchLength)
            {
                FindNearestRoadPoint(GraphList, Path->PathPoints[size_t(First)].Location, Out.Start, Out.StartSegment);
                FindNearestRoadPoint(GraphList, Path->PathPoints[size_t(Last) + 1].Location, Out.End, Out.EndSegment);
                return First;
            }
        }
    }
    bUseStretch = false;
    return First;
}

// Reuses the query's instance only if it is already a road record. A reused record is reset, while
// a new one is also given its query data and registered.
std::shared_ptr<FOstraRoadsNavigationPath> CreateOrReuseRoadPath(const ANavigationData& NavData, const FPathFindingQuery& Query)
{
    if (Query.PathInstanceToFill && Query.PathInstanceToFill->IsA(FOstraRoadsNavigationPath::Type))
    {
        auto Reused = std::static_pointer_cast<FOstraRoadsNavigationPath>(Query.PathInstanceToFill);
        Reused->ResetForSearch();
        return Reused;
    }
    auto Path = MakeNavPath<FOstraRoadsNavigationPath>();
    Path->SetQueryData(&NavData, Query.Querier.Get(), Query.NavDataFlags);
    NavData.RegisterActivePath(Path, true);
    return Path;
}

namespace
{
FPathFindingResult SearchInto(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query, const std::shared_ptr<FNavigationPath>& Path)
{
    FPathFindingQuery Filled = Query;
    Filled.PathInstanceToFill = Path;
    FPathFindingResult Result = ARecastNavMesh::FindPath(AgentProperties, Filled);
    if (Result.Result != ENavigationQueryResult::Error && Result.Path && Result.Path->IsPartial())
    {
        // A refused partial path becomes Fail, not Error, so it does not set off the retry.
        Result.Result = Query.bAllowPartialPaths ? ENavigationQueryResult::Success : ENavigationQueryResult::Fail;
    }
    return Result;
}
} // namespace

FPathFindingResult RunPathQueryWithRetry(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query, bool bRoadPath,
                                         const FOstraFallbackQueryBuilder& BuildFallback)
{
    const ANavigationData* NavData = Query.NavData.Get();
    if (!NavData)
    {
        return FPathFindingResult(ENavigationQueryResult::Error);
    }
    std::shared_ptr<FNavigationPath> Path;
    if (bRoadPath)
    {
        Path = CreateOrReuseRoadPath(*NavData, Query);
    }
    else if (Query.PathInstanceToFill && Query.PathInstanceToFill->IsA(FNavMeshPath::Type))
    {
        Path = Query.PathInstanceToFill;
    }
    else
    {
        Path = MakeNavPath<FNavMeshPath>();
    }
    FPathFindingResult Result = SearchInto(AgentProperties, Query, Path);
    FPathFindingQuery Fallback;
    // The fallback runs once, after an Error only and only if the builder supplies a query.
    if (Result.Result == ENavigationQueryResult::Error && BuildFallback && BuildFallback(Query, Fallback))
    {
        Result = SearchInto(AgentProperties, Fallback, Path);
    }
    return Result;
}

// Reports whether the filter sets a road cost of its own. A default cost of 1 against 5 in the
// filter counts as overridden; a road area id outside the valid range does not.
bool IsRoadAreaCostOverridden(const ANavigationData& NavData, const FNavigationQueryFilter& Filter, int32 RoadAreaId)
{
    const std::shared_ptr<const FNavigationQueryFilter>& Default = NavData.GetDefaultQueryFilter();
    if (!Default || RoadAreaId < 0 || RoadAreaId >= FNavigationQueryFilter::MaxAreas)
    {
        return false;
    }
    const uint8 Area = uint8(RoadAreaId);
    return std::abs(Filter.GetAreaCost(Area) - Default->GetAreaCost(Area)) > 0.0001f ||
           std::abs(Filter.GetFixedAreaEnteringCost(Area) - Default->GetFixedAreaEnteringCost(Area)) > 0.0001f;
}

std::shared_ptr<const FNavigationQueryFilter> GetQueryFilterWithRoadCosts(const FPathFindingQuery& Query, const ANavigationData& NavData)
{
    std::shared_ptr<const FNavigationQueryFilter> Filter = Query.QueryFilter ? Query.QueryFilter : NavData.GetDefaultQueryFilter();
    if (!Filter)
    {
        return nullptr;
    }
    const int32 RoadArea = NavData.GetAreaID(UOstraNavArea_Road::StaticClass());
    const int32 DefaultArea = NavData.GetAreaID(UNavArea_Default::StaticClass());
    // A filter with its own road cost is returned as it is, so the caller's choice wins over the
    // road adjustment. The same happens when the mesh lacks either area.
    if (RoadArea < 0 || DefaultArea < 0 || IsRoadAreaCostOverridden(NavData, *Filter, RoadArea))
    {
        return Filter;
    }
    // Adjusting the shared filter in place would change it for every later query, and its costs would grow tenfold
    // with each one.
    std::shared_ptr<FNavigationQueryFilter> Adjusted = Filter->GetCopy();
    ApplyRoadAreaCost(*Adjusted, uint8(DefaultArea), uint8(RoadArea));
    return Adjusted;
}

FPathFindingQuery CopyQueryWithEndpoints(const FPathFindingQuery& Query, const std::optional<FVector>& NewStart, const std::optional<FVector>& NewEnd)
{
    FPathFindingQuery Copy = Query;
    if (NewStart)
    {
        Copy.StartLocation = *NewStart;
    }
    if (NewEnd)
    {
        Copy.EndLocation = *NewEnd;
    }
    // The copy is for a separate search, which must not fill the instance the caller attached to
    // the original.
    Copy.PathInstanceToFill.reset();
    return Copy;
}

bool FOstraHorizontalProjector::ProjectWithHorizontalExtent(const FVector& Location, float Radius, FNavLocation& OutLocation) const
{
    if (!NavData)
    {
        return false;
    }
    // Only the horizontal reach follows Radius; the vertical reach stays that of the mesh's
    // default extent.
    const FVector Extent(Radius, Radius, NavData->GetDefaultQueryExtent().Z);
    return NavData->ProjectPoint(Location, OutLocation, Extent, Filter.get());
}

std::shared_ptr<FOstraRoadsAsyncQueryContext> FindRoadQueryContext(uint32 QueryId)
{
    FScopeLock Lock(GetAsyncQueryContextsLock());
    const auto& Contexts = GetAsyncQueryContexts();
    const auto Found = Contexts.find(QueryId);
    // Gives null for an unknown id and for a context that has expired. The shared pointer keeps a
    // found context alive after the lock is released.
    return Found != Contexts.end() ? Found->second.lock() : nullptr;
}
} // namespace OstraRoads
