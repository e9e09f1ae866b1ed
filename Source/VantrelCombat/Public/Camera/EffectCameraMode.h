#pragma once
// A short scripted camera for combat moments (finishers, special attacks) that frames the player with the player's
// attack target. On activation it fixes a reference frame on the player or on the target, optionally turned to
// face from one to the other; every frame the camera sits at an offset in that frame and looks at a point in it
// (or at the target). Up to three stages, each after its own delay, move both with their own blends.
#include "Camera/OstraCameraModeTPP.h"
#include "Object/WeakObjectPtr.h"

class UCombatComponentBase;

class UEffectCameraMode : public UOstraCameraModeTPP
{
    QS_CLASS(UEffectCameraMode, UOstraCameraModeTPP)
public:
    // Vectors below are in the start frame: X forward, Y right, Z up, scaled by its scale.
    bool bTakeRotationToAttackTarget = true;
    // Look-at points are taken from the target's location instead of the start location.
    bool bFocusOnAttackTarget = true;
    bool bEnableCameraFollowDelay = true;
    float FollowTargetSpeedMultiplier = 6.0f;
    // Keep the start rotation from activation; only the start location follows its source.
    bool bTakePlayerRotationOnlyAtStart = false;
    bool bTakeLocationFromAttackTarget = false;
    // The pivot rotation is the camera's own view rotation, so the player's control rotation follows the camera.
    bool bOverrideControllerRotation = false;
    FVector CameraLocationOffset = FVector(0, 150, -70);
    FVector CameraLookAtFromPlayerPosition = FVector(100, 0, 0);
    bool bUseSecondStage = false;
    // Seconds after activation; the stage starts strictly after it.
    float SecondStageDelay = 0.0f;
    FAlphaBlendArgs SecondStageBlendArgs;
    FVector CameraLocationOffsetSecondStage;
    FVector CameraLookAtFromPlayerPositionSecondStage = FVector(100, 0, 0);
    bool bUseThirdStage = false;
    float ThirdStageDelay = 0.0f;
    FAlphaBlendArgs ThirdStageBlendArgs;
    FVector CameraLocationOffsetThirdStage;
    FVector CameraLookAtFromPlayerPositionThirdStage = FVector(100, 0, 0);
    float NearClipDistance = 60.0f;

    FRotator GetPivotRotation_Implementation(float DeltaTime) override;
    void OnActivation() override;
    void UpdateView(float DeltaTime, const FOstraCameraPitchLimits& PitchLimits, bool bIsTopMode) override;

    const FTransform& GetStartTransform() const { return StartTransform; }
    const FAlphaBlend& GetSecondStageBlend() const { return SecondStageBlend; }
    const FAlphaBlend& GetThirdStageBlend() const { return ThirdStageBlend; }
    float GetElapsedTime() const { return ElapsedTime; }
    // Where the camera looked this frame.
    const FVector& GetLookAtPoint() const { return LookAtPoint; }

protected:
    // Turns the start frame to face along the line between the player and the target's transform.
    void FaceAttackTarget(const FVector& PlayerLocation, const FVector& TargetLocation);

    FVector AttackTargetLocation;
    FVector PreviousLocation;
    FAlphaBlend SecondStageBlend{0.2f};
    FAlphaBlend ThirdStageBlend{0.2f};
    FVector StageOffsets[3];
    FTransform StartTransform;
    FTransform AttackTargetTransform;
    FVector StartLocation;
    FRotator StartRotation;
    TWeakObjectPtr<UCombatComponentBase> AttackTarget;
    bool bHadAttackTargetAtStart = false;
    // A transform of the attack target was seen: until then the frame is the player's and is not turned.
    bool bSawAttackTargetTransform = false;
    float ElapsedTime = 0.0f;
    FVector LookAtPoint;
};
