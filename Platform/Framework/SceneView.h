#pragma once
// What the engine computes for each local player every frame: the view point and its frustum.
#include "Core/Math.h"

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
};

struct FSceneView
{
    FVector ViewLocation;
    FRotator ViewRotation;
    float FOV = 90.0f;
    float AspectRatio = 16.0f / 9.0f;
    FConvexVolume ViewFrustum;
};

struct FSceneViewFamily
{
    std::vector<std::unique_ptr<FSceneView>> Views;
};

// Opaque in this headless build: no pixels are drawn.
class FViewport;
class FViewElementDrawer;

// The frustum of a view point (near plane, four sides, far plane).
FConvexVolume BuildViewFrustum(const FVector& Location, const FRotator& Rotation, float FOVDegrees, float AspectRatio, double NearPlane = 10.0,
                               double FarPlane = 0.0);
