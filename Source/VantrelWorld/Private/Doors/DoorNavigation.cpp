/*
 * Ties doors to navigation through three pieces that share no state. A link proxy has the
 * navigation system refresh its surroundings as play begins, a helper sets up a link that can be
 * walked in both directions, and a query traces a path's segments to see whether a locked door
 * stands in the way.
 */
#include "Doors/DoorNavigation.h"
#include "Doors/Door.h"
#include "Doors/VantrelNavLinkProxy.h"
#include "Framework/World.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavLinkDefinition.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AVantrelNavLinkProxy, "VantrelWorld")

void AVantrelNavLinkProxy::BeginPlay()
{
    if (UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(GetWorld()))
    {
        // Each step is skipped when its object is absent, and the base class BeginPlay runs in
        // every case.
        Navigation->AddDirtyArea(GetNavigationBounds(), ENavigationDirtyFlag::Geometry | ENavigationDirtyFlag::DynamicModifier);
        if (SmartLinkComp)
        {
            Navigation->UpdateComponentData(SmartLinkComp);
        }
        if (USceneComponent* Root = GetRootComponent())
        {
            Navigation->UpdateComponentInNavOctree(*Root);
        }
    }
    Super::BeginPlay();
}

void VantrelDoors::SetWalkThroughLink(FNavigationLink& Link, const FVector& Left, const FVector& Right)
{
    Link.Left = Left;
    Link.Right = Right;
    Link.Direction = ENavLinkDirection::BothWays;
    Link.LeftProjectHeight = 100.0f;
    Link.MaxFallDownLength = 100.0f;
    Link.SnapHeight = 100.0f;
    Link.bUseSnapHeight = true;
    Link.AreaClass = UNavArea_Default::StaticClass();
}

bool VantrelDoors::PathCrossesLockedDoor(const UWorld* World, const FNavigationPath* Path)
{
    if (!World || !Path)
    {
        return false;
    }
    const std::vector<FNavPathPoint>& Points = Path->GetPathPoints();
    // Points are lifted by 50 units, so a point at height 0 is traced at 50 instead of along the
    // floor.
    const FVector Raise(0.0, 0.0, 50.0);
    std::vector<FHitResult> Hits;
    for (size_t Index = 1; Index < Points.size(); ++Index)
    {
        Hits.clear();
        World->LineTraceMultiByChannel(Hits, Points[Index - 1].Location + Raise, Points[Index].Location + Raise, ECollisionChannel::ECC_WorldStatic);
        for (const FHitResult& Hit : Hits)
        {
            const auto* Door = Cast<ADoor>(Hit.GetActor());
            if (!Door)
            {
                continue;
            }
            if (!Door->IsDoorUnlocked())
            {
                return true;
            }
            // The nearest door decides its segment: an unlocked one ends the hit loop, and tracing
            // goes on with the next pair of points.
            break;
        }
    }
    return false;
}
