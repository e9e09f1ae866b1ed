/*
 * A third-person camera mode that holds the view within pitch and yaw limits around its target's
 * rotation and can bob the pivot up and down. Both pivot functions start from the base class's
 * result, then clamp the rotation or raise the location. The offset and its direction persist
 * between calls, so each location call advances the wave, and activation resets it.
 */
#include "Camera/OstraSpringCameraMode.h"
#include "Object/ClassRegistration.h"
#include "OstraCameraMath.h"

QS_IMPLEMENT_CLASS(UOstraSpringCameraMode, "OstraCamera", [](auto& C) {
    QS_PROPERTY(C, ViewPitchAngle);
    QS_PROPERTY(C, ViewYawAngleRight);
    QS_PROPERTY(C, ViewYawAngleLeft);
    QS_PROPERTY(C, bOverridePitchAngle);
    QS_PROPERTY(C, ViewPitchAngleUp);
    QS_PROPERTY(C, ViewPitchAngleBottom);
    QS_PROPERTY(C, bOverrideCurrentCameraPith);
    QS_PROPERTY(C, CurrentCameraPitch);
    QS_PROPERTY(C, bEnableCustomVerticalMovement);
    QS_PROPERTY(C, ZOffsetMax);
    QS_PROPERTY(C, ZOffsetTime);
})

FRotator UOstraSpringCameraMode::GetPivotRotation_Implementation(float DeltaTime)
{
    const FRotator TargetRotation = GetTargetRotation(GetTargetActor());
    FRotator ViewRotation = UOstraCameraModeTPP::GetPivotRotation_Implementation(DeltaTime);
    // A mode on its way out keeps the base rotation, free of the limits below.
    if (State == ECameraModeState::BlendingOut)
    {
        return ViewRotation;
    }
    double Low = TargetRotation.Pitch - ViewPitchAngle;
    double High = TargetRotation.Pitch + ViewPitchAngle;
    if (bOverridePitchAngle)
    {
        // These angles are signed offsets from the target's pitch and replace ViewPitchAngle: with
        // the target at 10, a bottom of -30 and an up of 20 allow -20 to 30. Sorting afterwards
        // keeps Low below High even if wrapping swaps them.
        const double Bottom = FRotator::NormalizeAxis(ViewPitchAngleBottom + TargetRotation.Pitch);
        const double Up = FRotator::NormalizeAxis(ViewPitchAngleUp + TargetRotation.Pitch);
        Low = std::min(Bottom, Up);
        High = std::max(Bottom, Up);
    }
    ViewRotation.Pitch = OstraCameraMath::ClampAngle(ViewRotation.Pitch, Low, High);
    // Runs after the clamp, so the fixed pitch holds for the whole blend even outside the limits.
    if (bOverrideCurrentCameraPith && !BlendAlpha.IsComplete())
    {
        ViewRotation.Pitch = CurrentCameraPitch;
    }
    ViewRotation.Yaw = OstraCameraMath::ClampAngle(ViewRotation.Yaw, TargetRotation.Yaw - ViewYawAngleLeft, TargetRotation.Yaw + ViewYawAngleRight);
    return ViewRotation;
}

FVector UOstraSpringCameraMode::GetPivotLocation_Implementation(float DeltaTime)
{
    // A wave time of 0 or less would divide by zero: the wave stands still instead.
    if (bEnableCustomVerticalMovement && ZOffsetTime > 0.0f)
    {
        // ZOffsetTime is the time to travel ZOffsetMax, a quarter of the wave: 10 units in 2 s at
        // a 0.1 s frame gives steps of 0.5.
        const float Step = DeltaTime * ZOffsetMax / ZOffsetTime;
        CurrentZOffset += bZOffsetRising ? Step : -Step;
        if (bZOffsetRising && CurrentZOffset > ZOffsetMax)
        {
            bZOffsetRising = false;
        }
        if (!bZOffsetRising && CurrentZOffset < -ZOffsetMax)
        {
            bZOffsetRising = true;
        }
    }
    return UOstraCameraModeTPP::GetPivotLocation_Implementation(DeltaTime) + FVector(0.0, 0.0, CurrentZOffset);
}

void UOstraSpringCameraMode::OnActivation()
{
    CurrentZOffset = 0.0f;
    bZOffsetRising = false;
    UOstraCameraModeTPP::OnActivation();
}
