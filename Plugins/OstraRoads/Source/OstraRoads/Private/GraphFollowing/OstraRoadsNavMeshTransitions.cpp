// The road follower's off-road stretches: a road path starts and ends on the road, while the agent usually stands
// off it and its goal may lie off it too. The first stretch (after the request) and the last one (once the agent
// nears the end) are replaced by the navigation mesh's path between their points, marked as mesh points.
#include "GraphFollowing/OstraRoadsFollowingComponentImpl.h"

#include "AI/AIController.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/World.h"
#include "Navigation/NavigationData.h"
#include "Navigation/NavigationSystem.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsPathFindingQueryOwnerWithContext.h"

#include <limits>

namespace
{
// A path point that stands for a point of the mesh's path: no node, flags or link, road record "mesh point".
FNavPathPoint StretchPoint(const FVector& Location) { return FNavPathPoint(Location, NavNodeRef(-1)); }
FOstraRoadsPointInfo StretchInfo() { return {-1, EOstraRoadsPointFlags::NavMesh}; }

bool IsValidGoal(const FVector& Location)
{
    const double Limit = std::numeric_limits<float>::max();
    return std::abs(Location.X) < Limit && std::abs(Location.Y) < Limit && std::abs(Location.Z) < Limit;
}
} // namespace

bool UOstraRoadsFollowingComponentImpl::FindStretchPath(int32 From, int32 To, const char* ContextName, std::vector<FVector>& OutPoints)
{
    UWorld* World = GetWorld();
    const UNavigationSystemV1* System = World ? UNavigationSystemV1::GetCurrent(World) : nullptr;
    AAIController* Owner = GetAIOwner();
    const auto* Character = Owner ? Cast<ACharacter>(Owner->GetPawn()) : nullptr;
    const UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr;
    if (!System || !Movement || !Path)
    {
        return false;
    }
    const FNavAgentProperties& Agent = Movement->GetNavAgentPropertiesRef();
    const ANavigationData* NavData = System->GetNavDataForProps(Agent);
    if (!NavData)
    {
        return false;
    }
    UOstraRoadsPathFindingQueryOwnerWithContext* QueryOwner = PathFindingQueryOwnerWithContext;
    QueryOwner->Owner = Owner;
    QueryOwner->Options = FOstraRoadsPathFindingOptions();
    QueryOwner->Options.ContextName = FName(ContextName);
    QueryOwner->Options.Flags = uint8((QueryOwner->Options.Flags & ~FOstraRoadsPathFindingOptions::bRoadPath) | FOstraRoadsPathFindingOptions::bNavMeshResultAsRoadPath |
                                      FOstraRoadsPathFindingOptions::bAlwaysRoadPathRecord);

    FPathFindingQuery Query;
    Query.NavData = NavData;
    Query.Querier = QueryOwner;
    Query.QueryFilter = NavData->GetDefaultQueryFilter();
    Query.StartLocation = Path->PathPoints[size_t(From)].Location;
    Query.EndLocation = Path->PathPoints[size_t(To)].Location;
    Query.CostLimit = std::numeric_limits<double>::max();
    Query.bRequireNavigableEndLocation = true;
    const FPathFindingResult Found = System->FindPathSync(Agent, Query, EPathFindingMode::Regular);
    // A straight path keeps the road's stretch.
    if (Found.Result != ENavigationQueryResult::Success || !Found.Path || Found.Path->PathPoints.size() == 2)
    {
        return false;
    }
    OutPoints.clear();
    for (const FNavPathPoint& Point : Found.Path->PathPoints)
        OutPoints.push_back(Point.Location);
    return true;
}

void UOstraRoadsFollowingComponentImpl::AfterStretchReplaced()
{
    if (IsValidGoal(OriginalMoveRequestGoalLocation))
    {
        PreciseAcceptanceRadiusCheckStartNodeIndex = FindPreciseAcceptanceRadiusTestsStartNodeIndex(*Path, OriginalMoveRequestGoalLocation);
    }
    CurrentDestination = Path->PathPoints[size_t(std::min<int32>(MoveSegmentEndIndex, int32(Path->PathPoints.size()) - 1))].Location;
    Data.DestinationLocation = CurrentDestination;
}

void UOstraRoadsFollowingComponentImpl::HandleNavMeshTransitionToRoad()
{
    FOstraRoadsNavigationPath* Road = GetRoadPath();
    if (!Road || Data.bStartStretchReplaced || Road->PathPoints.size() < 2 || Road->RoadPointInfos.size() != Road->PathPoints.size() ||
        MoveSegmentStartIndex > 0 || (Road->RoadPointInfos.back().PointFlags & EOstraRoadsPointFlags::InLanes) != 0 ||
        (Road->RoadPointInfos.front().PointFlags & EOstraRoadsPointFlags::NavMesh) != 0)
    {
        return;
    }
    std::vector<FVector> Found;
    if (!FindStretchPath(0, 1, "HandleNavMeshTransitionToRoad", Found))
    {
        return;
    }
    // The found path's last point is dropped: road point 1 stays.
    Road->PathPoints.erase(Road->PathPoints.begin());
    Road->RoadPointInfos.erase(Road->RoadPointInfos.begin());
    std::vector<FNavPathPoint> Points;
    std::vector<FOstraRoadsPointInfo> Infos;
    for (size_t Index = 0; Index + 1 < Found.size(); ++Index)
    {
        Points.push_back(StretchPoint(Found[Index]));
        Infos.push_back(StretchInfo());
    }
    Road->PathPoints.insert(Road->PathPoints.begin(), Points.begin(), Points.end());
    Road->RoadPointInfos.insert(Road->RoadPointInfos.begin(), Infos.begin(), Infos.end());
    Data.bStartStretchReplaced = true;
    AfterStretchReplaced();
}

void UOstraRoadsFollowingComponentImpl::HandleRoadTransitionToNavMesh()
{
    FOstraRoadsNavigationPath* Road = GetRoadPath();
    if (!Road || Data.bEndStretchReplaced || Road->PathPoints.size() < 2 || Road->RoadPointInfos.size() != Road->PathPoints.size() ||
        MoveSegmentStartIndex < int32(Road->PathPoints.size()) - 3 || (Road->RoadPointInfos.back().PointFlags & EOstraRoadsPointFlags::InLanes) != 0)
    {
        return;
    }
    const int32 Count = int32(Road->PathPoints.size());
    std::vector<FVector> Found;
    if (!FindStretchPath(Count - 2, Count - 1, "HandleRoadTransitionToNavMesh", Found))
    {
        return;
    }
    // The found path's first point is skipped: road point count - 2 stays.
    Road->PathPoints.pop_back();
    Road->RoadPointInfos.pop_back();
    for (size_t Index = 1; Index < Found.size(); ++Index)
    {
        Road->PathPoints.push_back(StretchPoint(Found[Index]));
        Road->RoadPointInfos.push_back(StretchInfo());
    }
    Data.bEndStretchReplaced = true;
    AfterStretchReplaced();
}
