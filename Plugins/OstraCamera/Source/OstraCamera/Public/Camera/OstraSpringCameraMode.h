#pragma once
// A third-person mode whose view stays inside a cone around the target's own rotation; it may force a pitch while
// it blends in and move its pivot up and down in a steady triangle wave.
#include "Camera/OstraCameraModeTPP.h"

class UOstraSpringCameraMode : public UOstraCameraModeTPP
{
    QS_CLASS(UOstraSpringCameraMode, UOstraCameraModeTPP)
public:
    float ViewPitchAngle = 40.0f;
    float ViewYawAngleRight = 60.0f;
    float ViewYawAngleLeft = 60.0f;
    // Use ViewPitchAngleUp and ViewPitchAngleBottom (both added to the target's pitch) instead of ViewPitchAngle.
    bool bOverridePitchAngle = false;
    float ViewPitchAngleUp = 40.0f;
    float ViewPitchAngleBottom = 40.0f;
    // Hold CurrentCameraPitch (absolute) while the mode blends in.
    bool bOverrideCurrentCameraPith = false;
    float CurrentCameraPitch = 0.0f;
    bool bEnableCustomVerticalMovement = false;
    float ZOffsetMax = 30.0f;
    // Seconds from 0 to ZOffsetMax; 0 or less stops the wave.
    float ZOffsetTime = 1.0f;

    FRotator GetPivotRotation_Implementation(float DeltaTime) override;
    FVector GetPivotLocation_Implementation(float DeltaTime) override;
    void OnActivation() override;

    float GetCurrentZOffset() const { return CurrentZOffset; }

private:
    float CurrentZOffset = 0.0f;
    bool bZOffsetRising = false;
};
