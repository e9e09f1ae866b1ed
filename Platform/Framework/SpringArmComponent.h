#pragma once
// The arm that holds a camera behind its owner; its lag speeds say how fast the camera catches up.
#include "Framework/SceneComponent.h"

class USpringArmComponent : public USceneComponent
{
    QS_CLASS(USpringArmComponent, USceneComponent)
public:
    // Centimetres from the owner to the camera.
    float TargetArmLength = 300.0f;
    bool bEnableCameraLag = false;
    bool bEnableCameraRotationLag = false;
    // How fast the camera reaches its target location and rotation (higher: less lag).
    float CameraLagSpeed = 10.0f;
    float CameraRotationLagSpeed = 10.0f;

    // The end of the arm, TargetArmLength behind the component along its forward direction (no collision test),
    // for every socket name: what is attached to the arm hangs at its end.
    FTransform GetSocketTransform(FName Socket) const override;
    // The arm's length is set directly, with no call that could refresh what hangs from its end.
    bool IsSocketTransformLive(FName) const override { return true; }
};
