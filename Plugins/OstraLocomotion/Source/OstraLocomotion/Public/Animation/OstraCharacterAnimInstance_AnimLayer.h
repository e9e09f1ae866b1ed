#pragma once
// The base of the linked anim layers of walking characters: once per update, on its worker hook (right after the
// main instance's, in the same task), it copies the main locomotion instance's state, so that layer graphs read
// the same variables. A layer whose mesh runs another kind of main instance keeps its values.
#include "Animation/AnimInstance.h"
#include "Character/OstraCharacterMovementProfile.h"

class UOstraCharacterAnimInstance;

class UOstraCharacterAnimInstance_AnimLayer : public UAnimInstance
{
    QS_CLASS(UOstraCharacterAnimInstance_AnimLayer, UAnimInstance)
public:
    // The priority the layer stack gives this class unless the pusher overrides it.
    uint8 LinkedAnimLayerPriority = 0;

    // The main instance of the mesh that owns this layer, when it is a locomotion instance; else null.
    UOstraCharacterAnimInstance* GetMainAnimInstance() const;

    void NativeThreadSafeUpdateAnimation(float DeltaSeconds) override;

    // --- mirrored state (the main instance's values of the same names) ---
    bool bHasFixedDirection = false;
    bool bLookAtEnabled = false;
    bool bCanTurnInPlace = false;
    bool bTargetInFOV = false;
    bool bIsMoving = false;
    bool bWantsToStop = false;
    bool bHasVelocity = false;
    bool bHasAcceleration = false;
    float InputSize = 0.0f;
    float InputValue = 0.0f;
    float ForwardValue = 0.0f;
    float RightValue = 0.0f;
    float Speed = 0.0f;
    float RootSpeed = 0.0f;
    float RootYawSpeed = 0.0f;
    float VerticalSpeed = 0.0f;
    float DisplacementSpeed = 0.0f;
    float VelocityAngle = 0.0f;
    float AccelerationAngle = 0.0f;
    float AccelerationCounterAngle = 0.0f;
    float StartTurnAngle = 0.0f;
    float RequestedTurnAngle = 0.0f;
    float FaceTargetAngle = 0.0f;
    float RemainingTurnAngle = 0.0f;
    float RemainingTurnAngleWeight = 0.0f;
    float StartTransitionWeight = 0.0f;
    float StopTransitionWeight = 0.0f;
    float PivotTransitionWeight = 0.0f;
    float SpeedUpTransitionWeight = 0.0f;
    float SlowDownTransitionWeight = 0.0f;
    float TransitionWeight = 0.0f;
    float FallLandWeight = 0.0f;
    float CrouchPoseWeight = 0.0f;
    float RunWeight = 0.0f;
    float CycleWeight = 0.0f;
    float RequestedMoveAngle = 0.0f;
    float TurnAngleOvershoot = 0.0f;
    float InitialStartTurnAngle = 0.0f;
    float StartTurnAngleDelta = 0.0f;
    float TurnAngle = 0.0f;
    float TurnInPlaceAngle = 0.0f;
    // The main instance's aim yaw clamped again to its limits.
    float AimYaw = 0.0f;
    // Aim tuning for the layer graphs (cm/s, degrees, seconds); not read by code.
    float AimMaxSpeed = 120.0f;
    float AimStopAngle = 3.0f;
    float AimSpeedBlendInTime = 0.2f;
    float AimSpeedBlendOutTime = 0.2f;
    float AimPitch = 0.0f;
    float DesiredAimYaw = 0.0f;
    float DesiredAimPitch = 0.0f;
    float LocomotionCycleState = 0.0f;
    bool bIsCrouching = false;
    bool bWasCrouching = false;
    bool bIsOnGround = false;
    bool bIsFalling = false;
    bool bIsFlying = false;
    bool bIsPlayingRootMotion = false;
    bool bHasCustomGravity = false;
    bool bIsGroundWalkable = false;
    bool bIsGroundSlideable = false;
    bool bIsGroundLedge = false;
    bool bIsJumping = false;
    bool bWasJumping = false;
    bool bCrouchStateChange = false;
    float TimeToJumpApex = 0.0f;
    float TimeFromJumpApex = 0.0f;
    float GroundDistance = 0.0f;
    float LedgeDistance = 0.0f;
    float ActorLedgeAngle = 0.0f;
    float InputLedgeAngle = 0.0f;
    float ActorImpactAngle = 0.0f;
    float FaceToGravityAngle = 0.0f;
    float StopDistance = 0.0f;
    EOstraVelocitySyncMode VelocitySyncMode = EOstraVelocitySyncMode::AnimDriven;
    EOstraRotationSyncMode RotationSyncMode = EOstraRotationSyncMode::AnimDriven;
    bool bStrideWarpingEnabled = false;
    bool bCycleStateVelocitySyncEnabled = false;
    float CyclePlayRate = 0.0f;
    float RootSpeedScale = 0.0f;
    bool bUseHandIK = false;
    bool bUseRightHand = false;
    FVector HandRightIKLocation;
    FRotator HandRightIKRotation;
    bool bUseLeftHand = false;
    FVector HandLeftIKLocation;
    FRotator HandLeftIKRotation;
    float TimeToRandomIdle = 0.0f;
    bool bIsIdle = false;
    bool bWasIdle = false;
    bool bIsPlayingRandomIdle = false;
    bool bWasPlayingRandomIdle = false;
};
