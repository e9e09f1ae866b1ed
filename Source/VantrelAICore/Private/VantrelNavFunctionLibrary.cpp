/*
 * Answers questions about a character's path following and switches a static mesh's part in
 * navigation. Both getters reach the follower through the character's controller. The link test
 * goes in stages: the follower's own link state, then the points at both ends of the current
 * segment, then the corridor polygon, and it stops as soon as an off-mesh link is found. No state
 * is kept between calls.
 */
#include "VantrelNavFunctionLibrary.h"

#include "AI/AIController.h"
#include "AI/PathFollowingComponent.h"
#include "Framework/Character.h"
#include "Framework/NavigationSystem.h"
#include "Framework/StaticMeshComponent.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/RecastNavMesh.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelNavFunctionLibrary, "VantrelAICore")

namespace
{
const UPathFollowingComponent* PathFollowingOf(const ACharacter* Character)
{
    // The cast gives null for a player controller, so a character driven by a player counts as
    // having no follower.
    const auto* Controller = Character ? Cast<AAIController>(Character->GetController()) : nullptr;
    return Controller ? Controller->GetPathFollowingComponent() : nullptr;
}

// A point may carry a custom link id without the off-mesh flag, so either one is enough.
bool IsLinkPoint(const FNavPathPoint& Point) { return Point.IsOffMeshLinkStart() || Point.CustomLinkId != 0; }

const FNavPathPoint* PathPointAt(const FNavigationPath& Path, int32 Index)
{
    // An index of -1 or one past the last point gives null. The pointer refers into the path's own
    // array, so use it before the path changes.
    return Index >= 0 && size_t(Index) < Path.PathPoints.size() ? &Path.PathPoints[size_t(Index)] : nullptr;
}

// The corridor polygon under the path index, when the path is a mesh path of a recast mesh and the index lies in
// its corridor: whether it is an off-mesh link, and whether that link is a custom one.
void ReadCorridorLink(const UPathFollowingComponent& Following, bool& bIsOnNavLink, bool& bIsOnSmartLink)
{
    const FNavigationPath* Path = Following.GetPath().get();
    const FNavMeshPath* MeshPath = Path ? Path->CastPath<FNavMeshPath>() : nullptr;
    const auto* Recast = MeshPath ? Cast<ARecastNavMesh>(MeshPath->GetNavigationDataUsed()) : nullptr;
    const int32 Index = Following.GetCurrentPathIndex();
    if (!Recast || Index < 0 || size_t(Index) >= MeshPath->PathCorridor.size())
    {
        return;
    }
    const NavNodeRef Poly = MeshPath->PathCorridor[size_t(Index)];
    FVector EndA;
    FVector EndB;
    // This overwrites the flag, which loses nothing because the caller comes here only while it is
    // false. The two end points are required by the call and then dropped.
    bIsOnNavLink = Recast->GetLinkEndPoints(Poly, EndA, EndB);
    // A custom link already found through the follower stands, even if this polygon has no user
    // id.
    if (!bIsOnSmartLink)
    {
        bIsOnSmartLink = Recast->GetLinkUserId(Poly) != 0;
    }
}
} // namespace

bool UVantrelNavFunctionLibrary::GetCharacterNavLinkState(const ACharacter* Character, bool& bIsOnNavLink, bool& bIsOnSmartLink)
{
    // Cleared first, so the early return below cannot leave the caller's old values in place.
    bIsOnNavLink = false;
    bIsOnSmartLink = false;
    const UPathFollowingComponent* Following = PathFollowingOf(Character);
    if (!Following)
    {
        return false;
    }
    const FNavigationPath* Path = Following->GetPath().get();
    const FNavPathPoint* SegmentStart = Path ? PathPointAt(*Path, Following->GetCurrentPathIndex()) : nullptr;
    bIsOnSmartLink = Following->GetCurrentCustomLinkOb() != nullptr;
    bIsOnNavLink = Following->IsWalkingNavLinkStart() || (SegmentStart && SegmentStart->IsOffMeshLinkStart());
    if (!bIsOnNavLink && !bIsOnSmartLink && Path)
    {
        const FNavPathPoint* SegmentEnd = PathPointAt(*Path, Following->GetNextPathIndex());
        // The off-mesh flag of the start point was ruled out above, so only a custom link id can
        // make this true.
        if (SegmentStart && IsLinkPoint(*SegmentStart))
        {
            bIsOnNavLink = true;
        }
        else if (SegmentEnd && IsLinkPoint(*SegmentEnd))
        {
            // Height is left out, as the actor's location lies above the ground. Standing at (430,
            // 70) with the point at (500, 0) gives 4900 + 4900 = 9800, within 100 * 100 = 10000.
            const FVector Offset = Character->GetActorLocation() - SegmentEnd->Location;
            bIsOnNavLink = Offset.X * Offset.X + Offset.Y * Offset.Y <= LinkPointReach * LinkPointReach;
        }
    }
    // Also reached when only the smart link is set, so the corridor can still add the off-mesh
    // link.
    if (!bIsOnNavLink && Following->GetStatus() == EPathFollowingStatus::Moving)
    {
        ReadCorridorLink(*Following, bIsOnNavLink, bIsOnSmartLink);
    }
    return bIsOnNavLink || bIsOnSmartLink;
}

bool UVantrelNavFunctionLibrary::GetCharacterPathFollowingState(const ACharacter* Character, EPathFollowingStatus& PathFollowingStatus)
{
    const UPathFollowingComponent* Following = PathFollowingOf(Character);
    PathFollowingStatus = Following ? Following->GetStatus() : EPathFollowingStatus::Idle;
    return Following != nullptr;
}

void UVantrelNavFunctionLibrary::RegisterInNavigationSystem(UStaticMeshComponent* StaticMeshComponent, bool bValue)
{
    // IsRegistered is about the component itself, not its place in the navigation data; both must
    // hold before either call below.
    if (!StaticMeshComponent || !StaticMeshComponent->IsRegistered() || !StaticMeshComponent->bCanEverAffectNavigation)
    {
        return;
    }
    if (bValue)
    {
        FNavigationSystem::OnComponentRegistered(*StaticMeshComponent);
    }
    else
    {
        FNavigationSystem::OnComponentUnregistered(*StaticMeshComponent);
    }
}

void UVantrelNavFunctionLibrary::SetCanEverAffectNavigationGeneration(UStaticMeshComponent* StaticMeshComponent, bool bValue)
{
    if (StaticMeshComponent)
    {
        StaticMeshComponent->SetCanEverAffectNavigation(bValue);
    }
}

void UVantrelNavFunctionLibrary::SetFillCollisionUnderneathForNavmesh(UStaticMeshComponent* StaticMeshComponent, bool bValue)
{
    if (StaticMeshComponent)
    {
        StaticMeshComponent->bFillCollisionUnderneathForNavmesh = bValue;
    }
}
