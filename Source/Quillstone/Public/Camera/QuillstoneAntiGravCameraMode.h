#pragma once
// The third-person camera while the player walks on walls and ceilings: the view's yaw stays within a range
// around the direction into the wall and its pitch within the wall's or ceiling's range, the followed surface
// normal is smoothed, and yaw and pitch are carried over a transition onto another surface.
#include "Camera/OstraCameraModeTPP.h"
#include "Object/WeakObjectPtr.h"

class ACharacter;
class UQSCharacterAntiGravComponent;

class UQuillstoneAntiGravCameraMode : public UOstraCameraModeTPP
{
    QS_CLASS(UQuillstoneAntiGravCameraMode, UOstraCameraModeTPP)
public:
    float AntiGravNormalInterpolator = 2.5f;
    float WallPitchAngleMin = -60.0f;
    float WallPitchAngleMax = 60.0f;
    // Around the direction into the wall; a range of 360 or more is not limited.
    float WallYawAngleMin = -45.0f;
    float WallYawAngleMax = 45.0f;
    float CeilingPitchAngleMin = -45.0f;
    float CeilingPitchAngleMax = 0.0f;
    // The target pitch of a transition over a wall's top onto a roof.
    bool bUseExitPitchAfterClimbUp = true;
    float ExitPitchAfterClimbUp = -15.0f;

    FRotator GetPivotRotation_Implementation(float DeltaTime) override;
    void OnActivation() override;
    void OnDeactivation() override;
    FVector GetTargetLocation(const AActor* Actor) const override;
    FVector GetTargetUpVector(const AActor* Actor) const override;

    // The angle-range clamp (degrees): an angle whose wrapped difference from the range's middle exceeds half the
    // range goes to the nearer end.
    static double ClampAngle(double Angle, double Min, double Max);

    FVector CurrentNormal = FVector::UpVector();
    bool bInTransition = false;
    float TransitionAlpha = 0.0f;
    float TransitionDuration = 1.0f;

protected:
    // Seconds until the transition-end notify of the montage the player plays now, at its play rate; below 0 when
    // there is no such montage or notify.
    virtual float GetTimeUntilTransitionEnd() const;
    UQSCharacterAntiGravComponent* GetAntiGrav() const;
    // A transition into the claw ride runs: the pivot follows the anchor on the surface.
    bool IsInClawRideTransition() const;

    TWeakObjectPtr<AActor> PlayerCharacter;
    FVector TransitionStartDirection;
    FVector TransitionTargetNormal;
    double StartPitch = 0.0;
    double TargetPitch = 0.0;
    double StartYaw = 0.0;
    double TargetYaw = 0.0;
    double YawOffset = 0.0;
    bool bWallToWall = false;
    bool bCeilingToWall = false;
    bool bWallToCeiling = false;
};
