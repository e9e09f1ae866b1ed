/*
 * Gives a camera view a focus distance and keeps a focal length in step with the field of view.
 * GetCameraView takes the base view, asks GetDesiredFocusDistance for a target in manual or
 * tracking mode, adds the offset, eases if asked and writes the result into the view's
 * post-process settings. The distance reached is carried from one call to the next, so smoothing
 * depends on earlier calls.
 */
#include "Cinematics/CineCameraActor.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FCameraTrackingFocusSettings, "CinematicCamera", [](auto& S) {
    QS_PROPERTY(S, ActorToTrack);
    QS_PROPERTY(S, RelativeOffset);
})
QS_IMPLEMENT_STRUCT(FCameraFilmbackSettings, "CinematicCamera", [](auto& S) {
    QS_PROPERTY(S, SensorWidth);
    QS_PROPERTY(S, SensorHeight);
    QS_PROPERTY(S, SensorAspectRatio);
})
QS_IMPLEMENT_STRUCT(FCameraLensSettings, "CinematicCamera", [](auto& S) {
    QS_PROPERTY(S, MinFocalLength);
    QS_PROPERTY(S, MaxFocalLength);
    QS_PROPERTY(S, MinFStop);
    QS_PROPERTY(S, MaxFStop);
    QS_PROPERTY(S, MinimumFocusDistance);
    QS_PROPERTY(S, SqueezeFactor);
    QS_PROPERTY(S, DiaphragmBladeCount);
})
QS_IMPLEMENT_STRUCT(FCameraFocusSettings, "CinematicCamera", [](auto& S) {
    QS_PROPERTY(S, FocusMethod);
    QS_PROPERTY(S, ManualFocusDistance);
    QS_PROPERTY(S, TrackingFocusSettings);
    QS_PROPERTY(S, FocusOffset);
    QS_PROPERTY(S, bSmoothFocusChanges);
    QS_PROPERTY(S, FocusSmoothingInterpSpeed);
})
QS_IMPLEMENT_CLASS(UCineCameraComponent, "CinematicCamera", [](auto& C) {
    QS_PROPERTY(C, FocusSettings);
    QS_PROPERTY(C, SensorWidth);
    QS_PROPERTY(C, CurrentFocalLength);
})

void UCineCameraComponent::SetFieldOfView(float InFieldOfView)
{
    FieldOfView = InFieldOfView;
    // At 0 degrees the division would be by zero, and at 180 the tangent has no finite value, so
    // outside this open range the former focal length stays.
    if (InFieldOfView > 0.0f && InFieldOfView < 180.0f)
    {
        const double HalfAngle = double(InFieldOfView) * 0.5 * 3.14159265358979323846 / 180.0;
        // Half the sensor's width over the tangent of half the angle: a width of 36 at 90 degrees
        // gives 18 / tan(45) = 18.
        CurrentFocalLength = float((double(SensorWidth) * 0.5) / std::tan(HalfAngle));
    }
}

float UCineCameraComponent::GetDesiredFocusDistance(const FVector& CameraLocation) const
{
    if (FocusSettings.FocusMethod != ECameraFocusMethod::Tracking)
    {
        return FocusSettings.ManualFocusDistance;
    }
    const FCameraTrackingFocusSettings& Tracking = FocusSettings.TrackingFocusSettings;
    const AActor* Tracked = Tracking.ActorToTrack.Get();
    // With an actor the offset is in that actor's own space and turns with it; without one it is
    // taken as a point in the world.
    const FVector Point = Tracked ? Tracked->GetActorTransform().TransformPosition(Tracking.RelativeOffset) : Tracking.RelativeOffset;
    return float((Point - CameraLocation).Size());
}

void UCineCameraComponent::GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView)
{
    Super::GetCameraView(DeltaTime, DesiredView);
    float Target = 0.0f;
    switch (FocusSettings.FocusMethod)
    {
    case ECameraFocusMethod::DoNotOverride:
        // Forgets the last distance, so when focusing resumes it starts at its target and does not
        // ease from an old value.
        bHasFocusDistance = false;
        return;
    case ECameraFocusMethod::Disable:
        bHasFocusDistance = false;
        // Unlike DoNotOverride, which leaves the base view's settings as they are, this forces a
        // distance of 0 on them.
        DesiredView.PostProcessSettings.bOverride_DepthOfFieldFocalDistance = true;
        DesiredView.PostProcessSettings.DepthOfFieldFocalDistance = 0.0f;
        DesiredView.PostProcessBlendWeight = 1.0f;
        return;
    case ECameraFocusMethod::Manual:
    case ECameraFocusMethod::Tracking:
        Target = GetDesiredFocusDistance(DesiredView.Location);
        break;
    }
    Target = std::max(0.0f, Target + FocusSettings.FocusOffset);
    // The first focused frame and a frame without time take the target directly. Otherwise, from
    // 100 towards 300 with a step of 0.1 seconds and a speed of 5, Alpha is 0.5 and the distance
    // becomes 200. The upper clamp of 1 keeps a long frame from overshooting.
    if (FocusSettings.bSmoothFocusChanges && bHasFocusDistance && DeltaTime > 0.0f)
    {
        // Eases towards the target at the interpolation speed (a share of the gap per second).
        const float Alpha = std::clamp(DeltaTime * FocusSettings.FocusSmoothingInterpSpeed, 0.0f, 1.0f);
        Target = CurrentFocusDistance + (Target - CurrentFocusDistance) * Alpha;
    }
    CurrentFocusDistance = Target;
    bHasFocusDistance = true;
    DesiredView.PostProcessSettings.bOverride_DepthOfFieldFocalDistance = true;
    DesiredView.PostProcessSettings.DepthOfFieldFocalDistance = Target;
    DesiredView.PostProcessBlendWeight = 1.0f;
    LastView = DesiredView;
}

QS_IMPLEMENT_CLASS(ACineCameraActor, "CinematicCamera")

ACineCameraActor::ACineCameraActor()
{
    CameraComponent = CreateDefaultSubobject<UCineCameraComponent>("CameraComponent");
    SetRootComponent(CameraComponent);
}
