/*
 * Implements the light's shadow switch and the height fog, and registers the properties of the
 * light and fog classes. A fog component joins one process-wide list when registered and leaves it
 * when unregistered or destroyed. GetWorldFogs picks one world's fogs from that list, and
 * ComputeViewFogState packs a fog's settings into the state for a view. The list has no lock, so
 * registration, destruction and lookup must not overlap on different threads.
 */
#include "Framework/LightComponent.h"
#include "Framework/DirectionalLightComponent.h"
#include "Framework/ExponentialHeightFog.h"
#include "Framework/ExponentialHeightFogComponent.h"
#include "Framework/SpotLightComponent.h"
#include "Framework/SceneView.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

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
    QS_PROPERTY(C, FogDensity);
    QS_PROPERTY(C, FogHeightFalloff);
    QS_PROPERTY(C, SecondFogDensity);
    QS_PROPERTY(C, SecondFogHeightFalloff);
    QS_PROPERTY(C, SecondFogHeightOffset);
    QS_PROPERTY(C, FogInscatteringColor);
    QS_PROPERTY(C, FogMaxOpacity);
    QS_PROPERTY(C, StartDistance);
    QS_PROPERTY(C, FogCutoffDistance);
    QS_PROPERTY(C, DirectionalInscatteringExponent);
    QS_PROPERTY(C, DirectionalInscatteringStartDistance);
    QS_PROPERTY(C, DirectionalInscatteringColor);
    QS_PROPERTY(C, SkyAtmosphereAmbientContributionColorScale);
    QS_PROPERTY(C, InscatteringColorCubemap);
    QS_PROPERTY(C, InscatteringColorCubemapAngle);
    QS_PROPERTY(C, FullyDirectionalInscatteringColorDistance);
    QS_PROPERTY(C, NonDirectionalInscatteringColorDistance);
    QS_PROPERTY(C, bEnableVolumetricFog);
    QS_PROPERTY(C, VolumetricFogNearFadeInDistance);
    QS_PROPERTY(C, VolumetricFogStartDistance);
    QS_PROPERTY(C, VolumetricFogDistance);
    QS_PROPERTY(C, VolumetricFogAlbedo);
    QS_PROPERTY(C, VolumetricFogScatteringDistribution);
})

void ULightComponent::SetCastShadows(bool bNewCastShadows)
{
    // Returning before the write keeps RenderStateDirtyCount in step with real changes: switching
    // a movable light off twice raises it by one.
    if (CastShadows == bNewCastShadows || !AreDynamicDataChangesAllowed())
    {
        return;
    }
    CastShadows = bNewCastShadows;
    MarkRenderStateDirty();
}

QS_IMPLEMENT_CLASS(AExponentialHeightFog, "Engine")

AExponentialHeightFog::AExponentialHeightFog()
{
    PrimaryActorTick.bCanEverTick = false;
    Component = CreateDefaultSubobject<UExponentialHeightFogComponent>(FName("HeightFogComponent"));
    // With the fog component as root, the actor's own height becomes the fog height that
    // ComputeViewFogState reads.
    SetRootComponent(Component);
}

namespace
{
// Every registered fog of every world; a scene holds a handful, so the view step filters by world.
std::vector<UExponentialHeightFogComponent*>& RegisteredHeightFogs()
{
    // The list holds plain pointers and owns none of them, so a component has to be out of it
    // before its memory goes.
    static std::vector<UExponentialHeightFogComponent*> Fogs;
    return Fogs;
}
} // namespace

void UExponentialHeightFogComponent::OnRegister()
{
    USceneComponent::OnRegister();
    // Keeps a component listed once even if it is registered again; a second entry would make
    // GetWorldFogs return the same fog twice.
    if (std::ranges::find(RegisteredHeightFogs(), this) == RegisteredHeightFogs().end())
    {
        RegisteredHeightFogs().push_back(this);
    }
}

// A map's end frees its components without unregistering each.
UExponentialHeightFogComponent::~UExponentialHeightFogComponent() { std::erase(RegisteredHeightFogs(), this); }

void UExponentialHeightFogComponent::OnUnregister()
{
    // Erasing a component that is not listed does nothing, so the destructor may repeat this after
    // a normal unregister.
    std::erase(RegisteredHeightFogs(), this);
    USceneComponent::OnUnregister();
}

void UExponentialHeightFogComponent::GetWorldFogs(const UWorld* World, std::vector<const UExponentialHeightFogComponent*>& OutFogs)
{
    // Clearing first means a caller can reuse its vector, and a null World gives an empty result.
    OutFogs.clear();
    for (const UExponentialHeightFogComponent* Fog : RegisteredHeightFogs())
    {
        // Without the World test, a null World would match fogs that have no world themselves.
        // Matches come out in registration order, as borrowed pointers.
        if (World && IsValid(Fog) && Fog->GetWorld() == World)
        {
            OutFogs.push_back(Fog);
        }
    }
}

void UExponentialHeightFogComponent::ComputeViewFogState(bool bShowVolumetricFog, FViewFogState& Out) const
{
    const float Height = float(GetComponentLocation().Z);
    const bool bCubemap = !InscatteringColorCubemap.empty();
    // Starts from defaults so that the fields set only under a condition below carry nothing over
    // from an earlier use of Out.
    Out = FViewFogState();
    Out.ExponentialFogParameters = {FogDensity, FogHeightFalloff, Height, StartDistance};
    // The second layer's height is relative to the component: at Z 200 with an offset of 50 it
    // lies at 250. The values go in by position, so their order matters.
    Out.ExponentialFogParameters2 = {SecondFogDensity, SecondFogHeightFalloff, 0.0f, Height + SecondFogHeightOffset};
    Out.ExponentialFogColor = FogInscatteringColor;
    Out.FogMaxOpacity = FogMaxOpacity;
    Out.ExponentialFogParameters3 = {FogDensity, Height, bCubemap ? 1.0f : 0.0f, FogCutoffDistance};
    Out.SkyAtmosphereAmbientContributionColorScale = {SkyAtmosphereAmbientContributionColorScale.R, SkyAtmosphereAmbientContributionColorScale.G,
                                                      SkyAtmosphereAmbientContributionColorScale.B, 1.0f};
    Out.DirectionalInscatteringColor = DirectionalInscatteringColor;
    Out.DirectionalInscatteringStartDistance = DirectionalInscatteringStartDistance;
    Out.DirectionalInscatteringExponent = DirectionalInscatteringExponent;
    Out.bHasInscatteringColorCubemap = bCubemap;
    // Degrees become radians here, and the sine is stored before the cosine: an angle of 0 gives
    // (0, 1) and 90 gives about (1, 0).
    const double Turn = double(InscatteringColorCubemapAngle) * 3.14159265358979323846 / 180.0;
    Out.SinCosInscatteringColorCubemapRotation = {float(std::sin(Turn)), float(std::cos(Turn))};
    if (bCubemap)
    {
        Out.FogInscatteringTextureParameters = {FullyDirectionalInscatteringColorDistance, NonDirectionalInscatteringColorDistance, 1.0};
    }
    Out.FogEndDistance = FogCutoffDistance;
    // Both the component's own switch and the caller's must be on; otherwise the volumetric fields
    // keep their defaults.
    Out.bHasVolumetricFogVolume = bEnableVolumetricFog && bShowVolumetricFog;
    // The near fade is stored as an inverse, so 200 becomes 0.005. Zero or a negative distance
    // takes 100000 instead, which avoids dividing by zero.
    if (Out.bHasVolumetricFogVolume)
    {
        Out.VolumetricFogStartDistance = VolumetricFogStartDistance;
        // A fade over no distance is immediate.
        Out.VolumetricFogNearFadeInDistanceInv = VolumetricFogNearFadeInDistance > 0.0f ? 1.0f / VolumetricFogNearFadeInDistance : 100000.0f;
        Out.VolumetricFogAlbedo = VolumetricFogAlbedo;
        Out.VolumetricFogPhaseG = VolumetricFogScatteringDistribution;
    }
}

void UExponentialHeightFogComponent::SetVolumetricFogDistance(float NewDistance)
{
    // The comparison is exact, so even a tiny difference marks the render state dirty. The new
    // distance is stored without a range check.
    if (VolumetricFogDistance == NewDistance)
    {
        return;
    }
    VolumetricFogDistance = NewDistance;
    MarkRenderStateDirty();
}
