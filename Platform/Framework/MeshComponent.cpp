#include "Framework/MeshComponent.h"
#include "Framework/MaterialInterface.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UMaterialInterface, "Engine")
QS_IMPLEMENT_CLASS(UMeshComponent, "Engine", [](auto& C) { QS_PROPERTY(C, OverlayMaterial); })

bool UMeshComponent::WasRecentlyRendered(float Tolerance) const
{
    if (!bRenderTimeKnown)
    {
        return true;
    }
    const UWorld* World = GetWorld();
    const float Now = World ? float(World->GetTimeSeconds()) : 0.0f;
    return LastRenderTimeOnScreen >= Now - Tolerance;
}
