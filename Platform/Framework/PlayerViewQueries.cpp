/*
 * Answers whether a box or an actor's bounds lie in the first local player's view, by testing the
 * box against the planes of a frustum built from the camera manager's present location, rotation
 * and field of view.
 */
#include "Framework/PlayerViewQueries.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneView.h"
#include "Framework/World.h"

#include <cmath>

bool IsBoxInFirstLocalPlayerView(const UWorld* World, const FBox& Box)
{
    if (!World || !Box.bIsValid || !World->GetGameInstance())
    {
        return false;
    }
    const APlayerController* Controller = World->GetGameInstance()->GetFirstLocalPlayerController();
    const APlayerCameraManager* Camera = Controller ? Controller->PlayerCameraManager : nullptr;
    if (!Camera)
    {
        return false;
    }
    const FConvexVolume Frustum =
        BuildViewFrustum(Camera->GetCameraLocation(), Camera->GetCameraRotation(), Camera->GetFOVAngle(), Camera->DefaultAspectRatio);
    const FVector Center = Box.GetCenter();
    const FVector Extent = Box.GetExtent();
    for (const FPlane& Plane : Frustum.Planes)
    {
        // The box's reach towards the plane's outside: wholly outside one plane is outside the frustum.
        const double Reach = Extent.X * std::abs(Plane.X) + Extent.Y * std::abs(Plane.Y) + Extent.Z * std::abs(Plane.Z);
        // The planes face outwards. For a plane facing along X and a box with Extent.X 50, Reach
        // is 50: a centre 60 beyond the plane is wholly outside, one 40 beyond still reaches in.
        if (Plane.PlaneDot(Center) > Reach)
        {
            return false;
        }
    }
    return true;
}

bool IsActorInFirstLocalPlayerView(const AActor* Actor)
{
    return Actor && IsBoxInFirstLocalPlayerView(Actor->GetWorld(), Actor->GetComponentsBoundingBox());
}
