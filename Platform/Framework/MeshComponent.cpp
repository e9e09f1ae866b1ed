#include "Framework/MeshComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UMeshComponent, "Engine")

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
