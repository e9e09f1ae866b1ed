#pragma once
// The pieces of the road-aware path finding that do not search the road graph: telling road ground on the
// navigation mesh, the stretch of a mesh path that runs over it, the road path record to fill, a mesh path query
// with its one retry, road-preferring filter costs and query copies. They run where the path query runs (the game
// thread or a worker); what reads graph data does so under the roads service's graph lock, held by the caller.
#include "Core/Math.h"
#include "Navigation/NavigationTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>

class ANavigationData;
class ARecastNavMesh;
class UObject;
struct FNavAgentProperties;
struct FNavigationPath;
struct FNavigationQueryFilter;
struct FNavPathPoint;
struct FOstraRoadsAsyncQueryContext;
struct FOstraRoadsGraphDataEntry;
struct FOstraRoadsNavigationPath;

namespace OstraRoads
{
// Mesh path edges counted as road when the ground 15 ahead of an end and 15 to either side of it is road.
inline constexpr double RoadProbeDistance = 15.0;
// The shortest road stretch of a mesh path worth replacing with a road path.
inline constexpr double MinRoadStretchLength = 300.0;

// Whether ground of the navigation mesh is road: of the given area id, or, without one, of an area whose class is
// UOstraNavArea_Road on the mesh.
struct FOstraRoadAreaProbe
{
    const ARecastNavMesh* NavMesh = nullptr;
    // Null: the mesh's default filter.
    const FNavigationQueryFilter* Filter = nullptr;
    std::optional<int32> RoadAreaId;

    // The area the path point's polygon carries.
    bool IsRoadPoint(const FNavPathPoint& Point) const;
    // The location projected onto the mesh (its default extent) lies on a road polygon.
    bool IsRoadAreaAt(const FVector& Location) const;
    // Road ground 15 ahead of P along the horizontal direction D, 15 to its left or right.
    bool ProbeRoadBeside(const FVector& P, const FVector& D) const;
    // The edge from point EdgeIndex to the next: each end on road or with road beside it towards the other end; a
    // zero-length edge only when both ends are road points.
    bool IsPathEdgeOnRoad(const FNavigationPath& Path, int32 EdgeIndex) const;

private:
    bool IsRoadArea(uint8 AreaId) const;
};

// The road stretch of a mesh path.
struct FOstraRoadStretch
{
    FVector Start;
    FVector End;
    int32 StartSegment = -1;
    int32 EndSegment = -1;
    // The first and last road edges of the path; -1 for none.
    int32 FirstEdge = -1;
    int32 LastEdge = -1;
};

// The stretch from the first to the last road edge of the path, when it runs 300 or more horizontally: its ends
// are the road points nearest to the path's points there (on the listed graphs), and the answer is the first road
// edge's index. Out starts as the query's start and end with segments -1. Without a path: -1, bUseStretch kept.
// bUseStretch false on entry: -1 at once. Otherwise (no probe, fewer than 2 points, no road edge, a stretch under
// 300) bUseStretch is cleared and the answer is the first road edge or -1.
int32 FindRoadStretch(const FPathFindingQuery& Query, const FOstraRoadAreaProbe& Probe, const FNavigationPath* Path, bool& bUseStretch,
                      FOstraRoadStretch& Out, std::span<const FOstraRoadsGraphDataEntry> GraphList);

// The query's path instance reset for a new search when it is a road path record; else a new record registered
// with the data as an active path, carrying the query's data.
std::shared_ptr<FOstraRoadsNavigationPath> CreateOrReuseRoadPath(const ANavigationData& NavData, const FPathFindingQuery& Query);

// Builds the query to retry a failed mesh search with; false when there is none.
using FOstraFallbackQueryBuilder = std::function<bool(const FPathFindingQuery& Failed, FPathFindingQuery& OutFallback)>;
// The mesh's own search of the query into a road path record (bRoadPath) or an ordinary mesh path; a partial path
// counts as Success when the query allows partial paths, else Fail. After an Error the fallback query, when there
// is one, is searched once more into the same path. Error when no path can be made.
FPathFindingResult RunPathQueryWithRetry(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query, bool bRoadPath,
                                         const FOstraFallbackQueryBuilder& BuildFallback);

// The road area's travel or entering cost in the filter differs (by more than 0.0001) from the data's untouched
// default filter.
bool IsRoadAreaCostOverridden(const ANavigationData& NavData, const FNavigationQueryFilter& Filter, int32 RoadAreaId);
// The query's filter (or the data's default filter) with road-preferring costs: a private copy with the road-area
// cost rule applied, unless the data lacks the road or the default area or the filter sets its own road costs
// (then the filter itself). Null without any filter. Neither the query's filter nor the data's default changes.
std::shared_ptr<const FNavigationQueryFilter> GetQueryFilterWithRoadCosts(const FPathFindingQuery& Query, const ANavigationData& NavData);

// A copy of the query with the start and end replaced where given, filling no path instance.
FPathFindingQuery CopyQueryWithEndpoints(const FPathFindingQuery& Query, const std::optional<FVector>& NewStart, const std::optional<FVector>& NewEnd);

// The road following's projection onto the mesh within a horizontal radius (the height of the data's default
// query extent).
struct FOstraHorizontalProjector
{
    const ANavigationData* NavData = nullptr;
    std::shared_ptr<const FNavigationQueryFilter> Filter;
    const UObject* Querier = nullptr;

    bool ProjectWithHorizontalExtent(const FVector& Location, float Radius, FNavLocation& OutLocation) const;
};

// The asynchronous road query context of the identifier; empty when none has it or it is gone.
std::shared_ptr<FOstraRoadsAsyncQueryContext> FindRoadQueryContext(uint32 QueryId);
} // namespace OstraRoads
