#pragma once
// Hybrid paths: a road path spliced into a navigation-mesh path between two of its points, or joined with two mesh
// legs (from the start to the road and from the road to the goal), with the two transitions between mesh and road
// smoothed into curves of small turning angles; and the move of a failed query's off-mesh start onto the mesh.
// Stateless: every operation builds its own records from its inputs, on whatever thread runs the path query.
// Distances are horizontal, in world units.
#include "Core/InlineArray.h"
#include "Core/Math.h"
#include "Navigation/NavigationPath.h"
#include "OstraRoadsNavigationPath.h"

#include <memory>
#include <span>
#include <vector>

class ANavigationData;
class UObject;
struct FNavAgentProperties;
struct FNavigationQueryFilter;

using FOstraPolyline = TInlineArray<FVector, 16>;

// A spliced path: its points with their road information, and each point's location and distance from the first.
struct FOstraHybridPathSplice
{
    std::vector<FNavPathPoint> Points;
    std::vector<FOstraRoadsPointInfo> PointInfos;
    FOstraPolyline Locations;
    TInlineArray<float, 64> Distances;
    // The last mesh point before the road stretch and the first after it; -1 until set.
    int32 SpliceStartIndex = -1;
    int32 SpliceEndIndex = -1;

    void Reset();
    // Locations and Distances from the points.
    void FillLocationsAndDistances();
};

// The two stretches around the joints that the smoothing replaces, and their smoothed polylines.
struct FOstraHybridTransitionWindows
{
    float StartDistance = 0.0f;
    float EndDistance = 0.0f;
    float EntryWindowEnd = 0.0f;
    float ExitWindowStart = 0.0f;
    FOstraPolyline EntryPolyline;
    FOstraPolyline ExitPolyline;
};

namespace OstraRoads
{
// Points closer than this horizontally become one.
inline constexpr double HybridMergeDistance = 5.0;
// The longest window of a transition, and the shortest that is smoothed.
inline constexpr float TransitionWindowLength = 700.0f;
inline constexpr float MinTransitionWindowLength = 50.0f;

// --- polyline tools ---
// 0, then the running horizontal distance.
void AccumulateDistances(std::span<const FVector> Points, TInlineArray<float, 64>& OutDistances);
// Degrees between the horizontal directions A->B and B->C; 0 when either is (nearly) zero.
double TurnAngleDegrees(const FVector& A, const FVector& B, const FVector& C);
// The point at the distance along the polyline (clamped to it); the first point when the lists do not match.
FVector PolylinePointAtDistance(std::span<const FVector> Points, std::span<const float> Distances, float Distance);
// The section from From to To: the point at From, the points strictly between, the point at To.
void ExtractPolyline(std::span<const FVector> Points, std::span<const float> Distances, float From, float To, FOstraPolyline& OutPolyline);
// Appends unless the last point lies within the merge distance.
void AppendPolylinePoint(FOstraPolyline& Polyline, const FVector& Point);

// --- splicing ---
// Splice building: a point within the merge distance of the last one gives it its node reference, flags and road
// information (its location stays); answers the point's index.
int32 AppendSplicePoint(FOstraHybridPathSplice& Splice, const FNavPathPoint& Point, const FOstraRoadsPointInfo& Info);
// Window application: a point within the merge distance of the last one fills what the last lacks and merges
// their road flags (on-road, in-lanes and mesh bits of either; way-point and virtual bits cleared).
void AppendPathPoint(std::vector<FNavPathPoint>& Points, std::vector<FOstraRoadsPointInfo>& Infos, const FNavPathPoint& Point, const FOstraRoadsPointInfo& Info);
// The mesh path's points 0..First as mesh points, the road path's points with their own information, the mesh
// path's points Last + 1 on as mesh points.
void SpliceRoadPath(const FNavigationPath& MeshPath, const FOstraRoadsNavigationPath& RoadPath, int32 FirstIndex, int32 LastIndex, FOstraHybridPathSplice& OutSplice);

// --- smoothing ---
// Windows over the first and last 700 of the road stretch (each at most half of it), smoothed.
void MakeTransitionWindows(const FOstraHybridPathSplice& Splice, FOstraHybridTransitionWindows& OutWindows);
// The splice's section from A to B smoothed; empty for a section under 50.
void SmoothTransitionWindow(const FOstraHybridPathSplice& Splice, float A, float B, FOstraPolyline& OutPolyline);
// The corner of the section from Start to End replaced by points that keep the turning angles (from HintBefore and
// towards HintAfter) small, halving the section Depth times.
void SmoothCorner(std::span<const FVector> Section, const FVector& Start, const FVector& End, const FVector& HintBefore, const FVector& HintAfter,
                  int32 Depth, FOstraPolyline& OutPolyline);
// The information a point between two path points takes: Info's segment (Other's when Info has none) and Info's flags
// with Other's on-road and in-lanes bits, the way-point, virtual and mesh bits cleared.
FOstraRoadsPointInfo MergeJointInfo(const FOstraRoadsPointInfo& Info, const FOstraRoadsPointInfo& Other);
// The point of the splice at the distance along it, with its road information.
void PointAndRoadInfoAtDistance(const FOstraHybridPathSplice& Splice, float Distance, FNavPathPoint& OutPoint, FOstraRoadsPointInfo& OutInfo);
// The splice's points with the windows' polylines in place of their stretches (the splice unchanged when neither
// window was smoothed).
void ApplyTransitionWindows(const FOstraHybridPathSplice& Splice, const FOstraHybridTransitionWindows& Windows, std::vector<FNavPathPoint>& OutPoints,
                            std::vector<FOstraRoadsPointInfo>& OutInfos);
// Fills the path with the splice's points, smoothed or copied.
void FillFromSplice(const FOstraHybridPathSplice& Splice, bool bSmoothing, FOstraRoadsNavigationPath& OutPath);

// --- the hybrid paths of the road path finding ---
// The road path spliced into the mesh path between the road stretch's first and last edges, into a new road
// record made for the query; the mesh result unchanged without a mesh path, a road path record, a record made or
// valid indices. A partial mesh path gives Success only when the query allows partial paths.
FPathFindingResult BuildHybridPathFromNavMeshPath(const ANavigationData& NavData, const FPathFindingQuery& Query, const FPathFindingResult& MeshResult,
                                                  const std::shared_ptr<FNavigationPath>& RoadPath, int32 FirstIndex, int32 LastIndex, bool bSmoothing);
// The road path with a mesh leg from the query's start to its first point and one from its last point to the goal,
// searched with the filter given; false (OutResult untouched) without a querier or road points, or when a leg
// comes out partial.
bool BuildHybridPathAroundRoadPath(const ANavigationData& NavData, const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query,
                                   const std::shared_ptr<const FNavigationQueryFilter>& Filter, const std::shared_ptr<FNavigationPath>& RoadPath,
                                   const FVector& Goal, bool bSmoothing, FPathFindingResult& OutResult);
// Moves a start that lies off the mesh (more than 15 from it, at most 150) onto it, telling a roads-agent querier
// OnStartProjected, when a sphere can be swept there on the pawn channel; false otherwise.
bool ProjectStartForHybridPath(const ANavigationData& NavData, const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query, FVector& OutLocation);
} // namespace OstraRoads
