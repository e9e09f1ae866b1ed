#pragma once
// The camera of the claw ride: the third-person view with its pivot raised away from the wall (along the smoothed
// horizontal wall normal), following the ride point while the ride runs, and entering at a steep pitch that looks
// down the wall. Scripts push it on the player's camera.
#include "Camera/OstraCameraModeTPP.h"

class ACharacter;

class UQuillstoneClawRideCameraMode : public UOstraCameraModeTPP
{
    QS_CLASS(UQuillstoneClawRideCameraMode, UOstraCameraModeTPP)
public:
    UQuillstoneClawRideCameraMode();

    // While the mode is in its entry blend, the pitch is EnterClawRidePitch (degrees).
    bool bUseEnterClawRidePitch = true;
    float EnterClawRidePitch = -80.0f;
    // The blend-in (s) of a push while anti-gravity walking is on, in place of the base's.
    float BlendInTimeFromAntiGrav = 0.6f;

    void OnActivation() override;
    void OnDeactivation() override;
    void UpdateView(float DeltaTime, const FOstraCameraPitchLimits& PitchLimits, bool bIsTopMode) override;
    FRotator GetPivotRotation_Implementation(float DeltaTime) override;
    // The pivot's target: the ride point while a ride runs (not while jumping away), else the base's.
    FVector GetTargetLocation(const AActor* Actor) const override;
    // The pivot rises along the smoothed horizontal wall normal.
    FVector GetTargetUpVector(const AActor* Actor) const override;

    const FQuat& GetStoredOrientation() const { return StoredOrientation; }

private:
    // The wall normal without its vertical part as an orientation (identity without a claw ride).
    FQuat HorizontalWallOrientation() const;

    TWeakObjectPtr<ACharacter> PlayerCharacter;
    FQuat StoredOrientation;
    uint8 LastClawRideState = 0;
};
