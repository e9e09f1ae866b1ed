#pragma once
// Small routines of the roads that several of its parts call: segment geometry, road path records, labels and
// the option words of debug commands. Plain functions; only the agent marks touch state (the game thread's).
#include "Core/Color.h"
#include "Core/Math.h"
#include "Navigation/NavigationTypes.h"
#include "OstraRoadsGraphData.h"

#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class AActor;
class ANavigationData;
class UObject;
class UWorld;
struct FNavAgentProperties;
struct FNavigationPath;
struct FNavPathPoint;
struct FNavigationQueryFilter;
struct FOstraRoadsNavigationPath;

// What a road path search runs its own queries with: the navigation data and the agent of the query it answers.
struct FOstraRoadsPathFindingInstance
{
    const ANavigationData* NavData = nullptr;
    // Null: an agent of default properties.
    const FNavAgentProperties* AgentProperties = nullptr;
};

namespace OstraRoads
{
// unit(B - A) x Up (zero for a nearly zero direction): the side of the road to the right of its direction.
FVector GetSegmentSideVector(const FVector& A, const FVector& B);
// The sum of the segment's lane widths; 0 for a segment without lanes or an unknown one.
float GetSegmentWidth(const FOstraRoadsGraphData& Data, int32 SegmentIndex);
// P and Q lie on opposite sides of the segment's road, each at least a tenth of its width from the middle.
bool IsSegmentCrossedBetween(const FOstraRoadsGraphData& Data, int32 SegmentIndex, const FVector& P, const FVector& Q);
// Nearest to the reference first.
void SortByDistance(std::vector<FVector>& Locations, const FVector& Reference);
// Appends the point with the road record of a navigation-mesh point (segment -1, flag NavMesh).
void AppendNavMeshPoint(FOstraRoadsNavigationPath& Path, const FNavPathPoint& Point);
// The path as a road path record whose every point is a navigation-mesh point: the same record when it is one
// already, else a new record with the path's points.
std::shared_ptr<FOstraRoadsNavigationPath> ConvertToRoadPath(const std::shared_ptr<FNavigationPath>& Path);
// The query searched now, on this thread, by the instance's navigation data (its own search: on the road navigation
// mesh the road-aware one); Error without navigation data.
FPathFindingResult RunPathQuery(const FOstraRoadsPathFindingInstance& Instance, const FPathFindingQuery& Query);
// The query moved to Start and End (filling no path instance) and searched by the instance's navigation data for
// the query's querier: true when a path came back that is complete, or partial with the result a success.
bool RunPathQueryBetween(const FOstraRoadsPathFindingInstance& Instance, const FPathFindingQuery& Query, const FVector& Start, const FVector& End,
                         FPathFindingResult& OutResult);
// The tag of the collision sweep that adjusts a path's start.
FName GetStartAdjustSweepTag();
// "%d" of the index; "VT+n" for the virtual node indices (n = index + 101 within 0 to 99).
FString GetNodeLabel(int32 NodeIndex);
// The point at the distance along the polyline (Distances cumulative, same count), the distance clamped to it.
FVector GetLocationAtDistance(const std::vector<FVector>& Points, const std::vector<float>& Distances, float Distance);
// The road-area cost rule: scales the filter's finite costs by D = max(1 / (0.3 x base travel cost), 10) when the
// base cost is positive and gives the road area max(0.3 x base x D, 1); answers D (1 when nothing changed).
float ApplyRoadAreaCost(FNavigationQueryFilter& Filter, uint8 DefaultAreaIndex, uint8 RoadAreaIndex);
// True when the flag is off or there is no querier; otherwise whether the actor is the querier's pawn.
bool IsQuerierPawn(const AActor* Actor, bool bFlag, const UObject* Querier);
// The roads service's table of standing obstacles: a positive radius on a live actor adds or replaces its mark.
void SetAgentMark(AActor* Actor, const FVector& Location, float Radius, UObject* Object);
void ClearAgentMark(AActor* Actor);
// Into the world's debug lines: the line and a head of two lines at its end, each min(length / 2, 28) long and at
// 30 degrees to it, in the plane of the line and Up (of the line and X for a vertical line); nothing for a line
// shorter than 1e-4.
void DrawArrow(const UWorld* World, const FVector& From, const FVector& To, const FColor& Color, uint8 DepthPriority = 0);
// The rotation's forward (red), right (green) and up (blue) axes from the location, AxesLength long.
inline constexpr double AxesLength = 50.0;
void DrawAxes(const UWorld* World, const FVector& Location, const FRotator& Rotation);
// The road query entries' check of the points they are given: true when every one lies within the world's bounds;
// otherwise one warning names the function, which point and where it lies, and the query is refused.
// OstraRoads::AreWithinWorld("UOstraRoadsSubsystemImpl::GeneratePath", {{"the start", Start}, {"the end", End}})
bool AreWithinWorld(const char* Function, std::initializer_list<std::pair<const char*, FVector>> Points);
// At least one argument equals the keyword, ASCII letters compared without case.
bool HasDebugArgument(const std::vector<std::wstring>& Arguments, std::string_view Keyword);
} // namespace OstraRoads
