#pragma once
// The pieces of the unified navigation's hybrid search on the road navigation mesh: a road-preferring filter, the
// road stretch of a mesh path, the splice that puts a road path into the mesh path between the stretch's joints,
// the snapping of a joint to the road graph, and the search that assembles them. They run where the path query
// runs (the game thread: the road search of a plain query reads the graphs without their lock).
#include "Navigation/NavigationTypes.h"
#include "OstraRoadsHybridPath.h"
#include "OstraRoadsUnifiedNavigationTypes.h"

#include <memory>

class AOstraRoadsNavMesh;
struct FNavAgentProperties;

namespace OstraRoadsUnified
{
// A copy of the query's filter (or the mesh's default) on which roads are cheap, unless the filter gives roads
// costs of its own or the mesh lacks the road or the default area (then the plain copy).
std::shared_ptr<FNavigationQueryFilter> MakeRoadPreferringFilter(const FPathFindingQuery& Query, const AOstraRoadsNavMesh& NavMesh);
// The first and last edges of the path that touch a road, and the points where the stretch begins and ends
// (points First and Last + 1); false for fewer than 2 points or no road edge.
bool FindRoadStretchIndices(const FNavigationPath& NavMeshPath, const AOstraRoadsNavMesh& NavMesh, const FPathFindingQuery& Query, int32& OutFirstIndex,
                            int32& OutLastIndex, FVector& OutEntryPoint, FVector& OutExitPoint);
// The base points to First, the entry joint, the road path's points (none for a null one), the exit joint and the
// base points from Last + 1 on; a point within 5 of the last one merges into it (its reference and flags where the
// last has none, its segment where the last has none, its road bits ORed in).
void SplicePath(const std::vector<FNavPathPoint>& BasePoints, const FOstraRoadsNavigationPath* RoadPath, int32 FirstIndex, int32 LastIndex,
                const FVector& EntryPoint, int32 EntryRoadIndex, const FVector& ExitPoint, int32 ExitRoadIndex, FOstraHybridPathSplice& OutSplice);
// The point of the graph's segments horizontally nearest to the point (heights interpolated; a later segment wins
// only when strictly nearer); false (the point itself, -1) for a graph without segments.
bool FindNearestGraphSegmentPoint(const FOstraRoadsGraphData& GraphData, const FVector& Point, FVector& OutPoint, int32& OutSegmentIndex);
// The point snapped to the graph of the querier's world; false (the point, -1) without world, service or graph.
bool SnapPointToRoadGraph(const UObject* Querier, const FVector& Point, FVector& OutPoint, int32& OutSegmentIndex);

// The mesh path with a road path between the snapped joints of its stretch from point First to point Last + 1,
// smoothed, into a new road record; false when a piece is missing.
bool BuildHybridPathFromStretch(const FPathFindingQuery& Query, const FPathFindingResult& MeshResult, const FPathFindingResult& RoadResult,
                                const FOstraRoadsPathFindingOptions& Options, int32 FirstIndex, int32 LastIndex, FPathFindingResult& OutResult);
// The hybrid search of a "Unified" decision: a road-preferring mesh path with the road spliced over its stretch
// when both are allowed; else the road path alone, else the mesh path; Error when neither is allowed.
FPathFindingResult FindUnifiedHybridPath(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query,
                                         const FOstraRoadsUnifiedNavigationRequest& Request, const FOstraUnifiedNavigationDecision& Decision);

// The search the module installs into the road navigation mesh: the querier's request (a plain mesh search for a
// querier that makes none) decided and served by the plain, road or hybrid search.
FPathFindingResult FindUnifiedPath(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query);
} // namespace OstraRoadsUnified
