#pragma once
// The camera of a combat shadowstep: holds the view it was pushed with, cuts once to a shot behind the player at the
// destination facing the enemy, holds that shot and pops itself after the linger time. Its times are game seconds
// of the slowed world, from the clamped combat console values read when it is pushed.
#include "Camera/OstraCameraMode.h"

class UQuillstoneCombatShadowstepCameraMode : public UOstraCameraMode
{
    QS_CLASS(UQuillstoneCombatShadowstepCameraMode, UOstraCameraMode)
public:
    void OnActivation() override;
    void OnDeactivation() override;
    void UpdateView(float DeltaTime, const FOstraCameraPitchLimits& PitchLimits, bool bIsTopMode) override;

    // The shot after the cut: turned by the rotation, moved forward, right and up in the cut's frame.
    FRotator CutRotationOffset;
    FVector CutLocationOffset;

    FOstraCameraModeHandle ModeHandle;
    FVector StartViewLocation;
    FRotator StartViewRotation;
    // World seconds when pushed.
    double ActivationTime = 0.0;
    bool bCutDone = false;
    FVector CutViewLocation;
    FRotator CutViewRotation;
    FVector EnemyLocation;
    FVector DestinationLocation;
    // The destination raised to the capsule's centre.
    FVector PivotLocation;
    float TimeDilation = 1.0f;
    // Game seconds from the push to the pop, and to the cut.
    float TotalDuration = 0.0f;
    float CutTime = 0.0f;

private:
    void MakeCut();
};
