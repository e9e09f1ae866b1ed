#include "Framework/SceneView.h"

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
    const double HalfV = std::atan(std::tan(HalfH) / (AspectRatio > 0.0f ? AspectRatio : 1.0f));
    Volume.Planes.clear();
    Volume.Planes.reserve(6);
    Volume.Planes.emplace_back(Location + Forward * NearPlane, -Forward);
    // Each side plane passes through the eye; its outward normal leans away from the view direction.
    auto Side = [&](const FVector& Axis, double Angle, double Sign) {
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
        View->ViewFrustum.Planes.clear();
        View->HiddenPrimitives.clear();
        View->FinalPostProcessSettings = FPostProcessSettings();
        View->PostProcessOverrides.clear();
        Spares.push_back(std::move(View));
    }
    Views.clear();
}

void FSceneView::OverridePostProcessSettings(const FPostProcessSettings& Settings, float Weight)
{
    PostProcessOverrides.push_back({Settings, Weight});
    FinalPostProcessSettings.BlendIn(Settings, Weight);
}
