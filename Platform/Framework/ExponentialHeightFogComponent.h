#pragma once
// Fog that thins with height, with a volumetric part near the view. Nothing is drawn: a registered fog joins its
// world's scene, where the view-family step finds it and works out each view's fog state from its settings; it
// keeps how often its render state was refreshed, for tests to read.
#include "Core/Color.h"
#include "Framework/SceneComponent.h"

#include <vector>

struct FViewFogState;

class UExponentialHeightFogComponent : public USceneComponent
{
    QS_CLASS(UExponentialHeightFogComponent, USceneComponent)
public:
    ~UExponentialHeightFogComponent() override;
    void OnRegister() override;
    void OnUnregister() override;

    // Refreshes the render state when the distance changes.
    void SetVolumetricFogDistance(float NewDistance);
    void MarkRenderStateDirty() { ++RenderStateDirtyCount; }

    // The fog state of a view of this fog (the volumetric part only while the family shows volumetric fog).
    void ComputeViewFogState(bool bShowVolumetricFog, FViewFogState& OutState) const;
    // The registered fogs of a world, in the order they were registered.
    static void GetWorldFogs(const UWorld* World, std::vector<const UExponentialHeightFogComponent*>& OutFogs);

    // How thick the fog is at its own height (0 to 0.05 in play).
    float FogDensity = 0.02f;
    // How fast the density falls with height above the fog.
    float FogHeightFalloff = 0.2f;
    // A second layer at an offset from the fog's height; density 0 leaves it out.
    float SecondFogDensity = 0.0f;
    float SecondFogHeightFalloff = 0.2f;
    float SecondFogHeightOffset = 0.0f;
    FLinearColor FogInscatteringColor = FLinearColor(0.45f, 0.5f, 0.7f);
    // 1 lets the fog hide everything far enough away.
    float FogMaxOpacity = 1.0f;
    // Centimetres from the view where the fog starts, and beyond which nothing is fogged (0: no end).
    float StartDistance = 0.0f;
    float FogCutoffDistance = 0.0f;
    float DirectionalInscatteringExponent = 4.0f;
    float DirectionalInscatteringStartDistance = 10000.0f;
    FLinearColor DirectionalInscatteringColor = FLinearColor(0.25f, 0.25f, 0.125f);
    FLinearColor SkyAtmosphereAmbientContributionColorScale = FLinearColor::White();
    // A cubemap the inscattering colour comes from (a content path; empty: the colour above).
    FString InscatteringColorCubemap;
    // Degrees the cubemap turns about the vertical axis.
    float InscatteringColorCubemapAngle = 0.0f;
    float FullyDirectionalInscatteringColorDistance = 100000.0f;
    float NonDirectionalInscatteringColorDistance = 1000.0f;
    bool bEnableVolumetricFog = false;
    // Centimetres from the view over which the volumetric fog fades in.
    float VolumetricFogNearFadeInDistance = 0.0f;
    float VolumetricFogStartDistance = 0.0f;
    // How far from the view the volumetric fog reaches (cm).
    float VolumetricFogDistance = 6000.0f;
    FLinearColor VolumetricFogAlbedo = FLinearColor::White();
    // Forward (positive) or backward scattering, -0.9 to 0.9.
    float VolumetricFogScatteringDistribution = 0.2f;
    int32 RenderStateDirtyCount = 0;
};
