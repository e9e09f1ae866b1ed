#pragma once
// What the engine computes for each local player every frame: the view point, its frustum and the post-process
// settings gathered for it.
#include "Core/Box.h"
#include "Core/Color.h"
#include "Core/IntRect.h"
#include "Core/Math.h"
#include "Framework/EngineShowFlags.h"
#include "Framework/PostProcessSettings.h"

#include <array>
#include <memory>
#include <vector>

// A convex volume bounded by planes whose normals point outward.
struct FConvexVolume
{
    std::vector<FPlane> Planes;
    bool IntersectPoint(const FVector& Point) const
    {
        for (const FPlane& Plane : Planes)
        {
            if (Plane.PlaneDot(Point) > 0.0)
            {
                return false;
            }
        }
        return true;
    }
    bool IntersectSphere(const FVector& Center, double Radius) const
    {
        for (const FPlane& Plane : Planes)
        {
            if (Plane.PlaneDot(Center) > Radius)
            {
                return false;
            }
        }
        return true;
    }
    // False for an empty box.
    bool IntersectBox(const FBox& Box) const;
    // Whether any part of the segment lies inside (both ends may be outside).
    bool IntersectLineSegment(const FVector& Start, const FVector& End) const;
};

class UExponentialHeightFogComponent;

// The fog state the engine works out for a view from the scene's first exponential height fog, as the fog passes of
// the renderer read it. All zero (and no fog) while the scene has none.
struct FViewFogState
{
    // (density, height falloff, the fog's height, start distance in cm).
    std::array<float, 4> ExponentialFogParameters{};
    // The second fog layer: (density, height falloff, 0, the layer's height).
    std::array<float, 4> ExponentialFogParameters2{};
    FLinearColor ExponentialFogColor = FLinearColor::Black();
    float FogMaxOpacity = 1.0f;
    // (density, the fog's height, 1 with an inscattering cubemap else 0, cut-off distance in cm).
    std::array<float, 4> ExponentialFogParameters3{};
    std::array<float, 4> SkyAtmosphereAmbientContributionColorScale{};
    FVector InscatteringLightDirection;
    // Off until the sky's sun light exists: nothing gives the fog a direction to scatter from.
    bool bUseDirectionalInscattering = false;
    FLinearColor DirectionalInscatteringColor = FLinearColor::Black();
    float DirectionalInscatteringStartDistance = 0.0f;
    float DirectionalInscatteringExponent = 4.0f;
    bool bHasInscatteringColorCubemap = false;
    // (sin, cos) of the cubemap's turn about the vertical axis.
    std::array<float, 2> SinCosInscatteringColorCubemapRotation{0.0f, 1.0f};
    // (fully directional distance, non-directional distance, mip levels) of the cubemap; zero without one.
    std::array<double, 3> FogInscatteringTextureParameters{};
    float FogEndDistance = 0.0f;
    // The view's volumetric fog this frame: its integrated light-scattering volume and its settings.
    bool bHasVolumetricFogVolume = false;
    float VolumetricFogStartDistance = 0.0f;
    float VolumetricFogNearFadeInDistanceInv = 0.0f;
    FLinearColor VolumetricFogAlbedo = FLinearColor::White();
    float VolumetricFogPhaseG = 0.0f;
};

struct FSceneViewFamily;

struct FSceneView
{
    // The family the view belongs to this frame (set by the view-family step; null before it).
    const FSceneViewFamily* Family = nullptr;
    FVector ViewLocation;
    FRotator ViewRotation;
    float FOV = 90.0f;
    float AspectRatio = 16.0f / 9.0f;
    FConvexVolume ViewFrustum;
    // The pixels of the scene colour this view covers.
    FIntRect UnscaledViewRect;
    FViewFogState Fog;
    // The view holds a radiance texture of heterogeneous volumes this frame.
    bool bHasHeterogeneousVolumesTexture = false;
    // The primitives this view does not show (the controller's camera-hidden actors of the frame).
    std::vector<const class UPrimitiveComponent*> HiddenPrimitives;

    // What the view's post-process settings became once every override of the frame was blended in.
    FPostProcessSettings FinalPostProcessSettings;
    // Each override given this frame, with its weight, in the order given.
    struct FPostProcessOverride
    {
        FPostProcessSettings Settings;
        float Weight = 0.0f;
    };
    std::vector<FPostProcessOverride> PostProcessOverrides;

    // Blends the settings into the view with a weight of 0 (no effect) to 1 (full); called while the view's
    // post-process settings are gathered (UWorld::OnBeginPostProcessSettings).
    void OverridePostProcessSettings(const FPostProcessSettings& Settings, float Weight);

    // The view's right and up axes, for shapes drawn facing it.
    FVector GetViewRight() const;
    FVector GetViewUp() const;
};

// What the family's scene holds that the renderer's passes look at.
struct FSceneInfo
{
    // The world's exponential height fogs, in the order they were registered.
    std::vector<const UExponentialHeightFogComponent*> ExponentialFogs;
    bool bHasSkyAtmosphere = false;
    bool bHasVolumetricCloud = false;
    bool bHasHeterogeneousVolumes = false;
};

enum class EViewModeIndex : uint8
{
    VMI_Lit,
    VMI_Unlit,
    VMI_Wireframe,
    VMI_PathTracing,
};

struct FSceneViewFamily
{
    std::vector<std::unique_ptr<FSceneView>> Views;
    FSceneInfo Scene;
    EViewModeIndex ViewMode = EViewModeIndex::VMI_Lit;
    FEngineShowFlags EngineShowFlags;
    // The extent of the family's scene colour and depth textures (the window's size).
    FIntPoint SceneTextureExtent;

    // A new view of the frame: a spare one of an earlier frame when there is one, so that a family kept from frame
    // to frame allocates nothing once warm.
    FSceneView& AddView();
    // Ends the frame's views; they become spares, as new.
    void ResetViews();

private:
    std::vector<std::unique_ptr<FSceneView>> Spares;
};

// Opaque in this headless build: no pixels are drawn.
class FViewport;
class FViewElementDrawer;

// A view at the location and rotation with its frustum (FarPlane 0: without end).
FSceneView MakeSceneView(const FVector& Location, const FRotator& Rotation, float FOVDegrees = 90.0f, float AspectRatio = 16.0f / 9.0f, double FarPlane = 0.0);

// The frustum of a view point (near plane, four sides, far plane).
FConvexVolume BuildViewFrustum(const FVector& Location, const FRotator& Rotation, float FOVDegrees, float AspectRatio, double NearPlane = 10.0,
                               double FarPlane = 0.0);
// The same into a volume whose storage is reused.
void BuildViewFrustum(FConvexVolume& OutVolume, const FVector& Location, const FRotator& Rotation, float FOVDegrees, float AspectRatio,
                      double NearPlane = 10.0, double FarPlane = 0.0);
