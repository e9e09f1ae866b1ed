#pragma once
// What the engine computes for each local player every frame: the view point, its frustum and the post-process
// settings gathered for it.
#include "Core/Box.h"
#include "Core/Math.h"
#include "Framework/PostProcessSettings.h"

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

struct FSceneView
{
    FVector ViewLocation;
    FRotator ViewRotation;
    float FOV = 90.0f;
    float AspectRatio = 16.0f / 9.0f;
    FConvexVolume ViewFrustum;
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

struct FSceneViewFamily
{
    std::vector<std::unique_ptr<FSceneView>> Views;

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
