#include "Framework/LightComponent.h"
#include "Framework/DirectionalLightComponent.h"
#include "Framework/ExponentialHeightFogComponent.h"
#include "Framework/SpotLightComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ULightComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, CastShadows);
    QS_PROPERTY(C, MaxDrawDistance);
})
QS_IMPLEMENT_CLASS(UDirectionalLightComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, bCastCloudShadows);
    QS_PROPERTY(C, CloudShadowStrength);
    QS_PROPERTY(C, CloudShadowOnAtmosphereStrength);
    QS_PROPERTY(C, CloudShadowOnSurfaceStrength);
})
QS_IMPLEMENT_CLASS(USpotLightComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, InnerConeAngle);
    QS_PROPERTY(C, OuterConeAngle);
})
QS_IMPLEMENT_CLASS(UExponentialHeightFogComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, VolumetricFogNearFadeInDistance);
    QS_PROPERTY(C, VolumetricFogDistance);
})

void ULightComponent::SetCastShadows(bool bNewCastShadows)
{
    if (CastShadows == bNewCastShadows || !AreDynamicDataChangesAllowed())
    {
        return;
    }
    CastShadows = bNewCastShadows;
    MarkRenderStateDirty();
}

void UExponentialHeightFogComponent::SetVolumetricFogDistance(float NewDistance)
{
    if (VolumetricFogDistance == NewDistance)
    {
        return;
    }
    VolumetricFogDistance = NewDistance;
    MarkRenderStateDirty();
}
