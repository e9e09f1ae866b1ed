/*
 * Builds view frustums as sets of planes, tests boxes and segments against them, and manages the
 * views of a frame. BuildViewFrustum fills the volume that the tests walk, where a positive plane
 * distance means outside. A view family hands out views through AddView and takes them back in
 * ResetViews, so the same objects serve later frames.
 */
#include "Framework/SceneView.h"

#include <algorithm>
#include <cmath>

bool FConvexVolume::IntersectBox(const FBox& Box) const
{
    if (!Box.bIsValid)
    {
        return false;
    }
    for (const FPlane& Plane : Planes)
    {
        // The corner deepest on the inner side decides.
        const FVector Normal = Plane.GetNormal();
        // For a plane at X = 100 facing +X, a box from 90 to 120 gives -10 and stays, while one
        // from 110 to 120 gives 10 and is out. True means that no single plane shuts out the whole
        // box.
        const FVector Inner(Normal.X > 0 ? Box.Min.X : Box.Max.X, Normal.Y > 0 ? Box.Min.Y : Box.Max.Y, Normal.Z > 0 ? Box.Min.Z : Box.Max.Z);
        if (Plane.PlaneDot(Inner) > 0.0)
        {
            return false;
        }
    }
    return true;
}

bool FConvexVolume::IntersectLineSegment(const FVector& Start, const FVector& End) const
{
    // Enter and Leave bound the part of the segment not yet cut off, as fractions from Start to
    // End. Distances 2 and -2 raise Enter to 0.5; -1 and 3 lower Leave to 0.25. The divisor is not
    // zero there, since just one of the two distances is positive.
    double Enter = 0.0;
    double Leave = 1.0;
    for (const FPlane& Plane : Planes)
    {
        const double AtStart = Plane.PlaneDot(Start);
        const double AtEnd = Plane.PlaneDot(End);
        if (AtStart > 0.0 && AtEnd > 0.0)
        {
            return false;
        }
        if (AtStart > 0.0)
        {
            Enter = std::max(Enter, AtStart / (AtStart - AtEnd));
        }
        else if (AtEnd > 0.0)
        {
            Leave = std::min(Leave, AtStart / (AtStart - AtEnd));
        }
        if (Enter > Leave)
        {
            return false;
        }
    }
    return true;
}

FSceneView MakeSceneView(const FVector& Location, const FRotator& Rotation, float FOVDegrees, float AspectRatio, double FarPlane)
{
    FSceneView View;
    View.ViewLocation = Location;
    View.ViewRotation = Rotation;
    View.FOV = FOVDegrees;
    View.AspectRatio = AspectRatio;
    BuildViewFrustum(View.ViewFrustum, Location, Rotation, FOVDegrees, AspectRatio, 10.0, FarPlane);
    return View;
}

FVector FSceneView::GetViewRight() const { return ViewRotation.Quaternion().RotateVector(FVector::RightVector()); }

FVector FSceneView::GetViewUp() const { return ViewRotation.Quaternion().RotateVector(FVector::UpVector()); }

FConvexVolume BuildViewFrustum(const FVector& Location, const FRotator& Rotation, float FOVDegrees, float AspectRatio, double NearPlane, double FarPlane)
{
    FConvexVolume Volume;
    BuildViewFrustum(Volume, Location, Rotation, FOVDegrees, AspectRatio, NearPlane, FarPlane);
    return Volume;
}

void BuildViewFrustum(FConvexVolume& Volume, const FVector& Location, const FRotator& Rotation, float FOVDegrees, float AspectRatio, double NearPlane,
                      double FarPlane)
{
    const FQuat Q = Rotation.Quaternion();
    const FVector Forward = Q.RotateVector(FVector::ForwardVector());
    const FVector Right = Q.RotateVector(FVector::RightVector());
    const FVector Up = Q.RotateVector(FVector::UpVector());
    const double HalfH = FMath::DegreesToRadians(FOVDegrees) * 0.5;
    // The ratio divides the tangent, not the angle: 90 degrees at 16:9 gives tan 45 = 1, then
    // atan(0.5625), about 29.4 degrees. A ratio of zero or less counts as 1.
    const double HalfV = std::atan(std::tan(HalfH) / (AspectRatio > 0.0f ? AspectRatio : 1.0f));
    Volume.Planes.clear();
    Volume.Planes.reserve(6);
    Volume.Planes.emplace_back(Location + Forward * NearPlane, -Forward);
    // Each side plane passes through the eye; its outward normal leans away from the view direction.
    auto Side = [&](const FVector& Axis, double Angle, double Sign) {
        // With a half angle of 45 degrees, a point 100 ahead and 100 to the right gives 70.7 -
        // 70.7 = 0, exactly on the right plane.
        const FVector Normal = (Axis * (Sign * std::cos(Angle)) - Forward * std::sin(Angle)).GetSafeNormal();
        Volume.Planes.emplace_back(Location, Normal);
    };
    Side(Right, HalfH, 1.0);
    Side(Right, HalfH, -1.0);
    Side(Up, HalfV, 1.0);
    Side(Up, HalfV, -1.0);
    if (FarPlane > NearPlane)
    {
        Volume.Planes.emplace_back(Location + Forward * FarPlane, Forward);
    }
}

FSceneView& FSceneViewFamily::AddView()
{
    if (Spares.empty())
    {
        Views.push_back(std::make_unique<FSceneView>());
    }
    else
    {
        Views.push_back(std::move(Spares.back()));
        Spares.pop_back();
    }
    // The reference survives later AddView calls, because a growing vector moves only the
    // pointers.
    return *Views.back();
}

void FSceneViewFamily::ResetViews()
{
    for (std::unique_ptr<FSceneView>& View : Views)
    {
        View->ViewLocation = FVector();
        View->ViewRotation = FRotator();
        View->FOV = 90.0f;
        View->AspectRatio = 16.0f / 9.0f;
        // Clearing keeps the vector's storage for the next use of the view.
        View->ViewFrustum.Planes.clear();
        View->HiddenPrimitives.clear();
        View->FinalPostProcessSettings = FPostProcessSettings();
        View->PostProcessOverrides.clear();
        Spares.push_back(std::move(View));
    }
    // The entries were moved to Spares and are null by now, so no view is freed.
    Views.clear();
}

void FSceneView::OverridePostProcessSettings(const FPostProcessSettings& Settings, float Weight)
{
    PostProcessOverrides.push_back({Settings, Weight});
    FinalPostProcessSettings.BlendIn(Settings, Weight);
}
