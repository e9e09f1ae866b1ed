#pragma once
// The locomotion state the animation graphs read, in play terms: what the main locomotion anim instance's worker
// update works out each update from the movement's animation record and the curves, and what its linked layers
// copy whole right after it in the same task, so that every layer graph reads the same values. Plain data, no
// rules; the instance that holds it says which thread writes it.
#include "Character/OstraCharacterMovementProfile.h"
#include "Character/OstraHandIK.h"
#include "Core/Math.h"

// The hand IK fields come from the movement component's targets.
struct FOstraLocomotionState : FOstraHandIK
{
    // --- speeds (cm/s, deg/s; the root speeds read from curves) ---
    float DisplacementSpeed = 0.0f;
    float Speed = 0.0f;
    float RootSpeed = 0.0f;
    float RootYawSpeed = 0.0f;
    // --- angles (degrees) ---
    float VerticalSpeed = 0.0f;
    float VelocityAngle = 0.0f;
    float AccelerationAngle = 0.0f;
    float AccelerationCounterAngle = 0.0f;
    float StartTurnAngle = 0.0f;
    float InitialStartTurnAngle = 0.0f;
    float StartTurnAngleDelta = 0.0f;
    float RequestedTurnAngle = 0.0f;
    float FaceTargetAngle = 0.0f;
    float RemainingTurnAngle = 0.0f;
    float RemainingTurnAngleWeight = 0.0f;
    // --- transition weights (curves, 0 to 1) ---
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
    // --- turning and aim (degrees) ---
    float RequestedMoveAngle = 0.0f;
    float TurnAngleOvershoot = 0.0f;
    float TurnAngle = 0.0f;
    float TurnInPlaceAngle = 0.0f;
    float AimYaw = 0.0f;
    float AimPitch = 0.0f;
    float DesiredAimYaw = 0.0f;
    float DesiredAimPitch = 0.0f;
    // --- motion flags ---
    bool bHasVelocity = false;
    bool bIsMoving = false;
    bool bWantsToStop = false;
    // --- input ---
    // The movement's input magnitude after its profile curve (the record's InputValue).
    float InputSize = 0.0f;
    // The raw input magnitude (the record's InputSize).
    float InputValue = 0.0f;
    float ForwardValue = 0.0f;
    float RightValue = 0.0f;
    // --- mode flags ---
    bool bHasAcceleration = false;
    bool bHasFixedDirection = false;
    bool bLookAtEnabled = false;
    bool bCanTurnInPlace = false;
    bool bTargetInFOV = false;
    // --- ground and air flags ---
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
    // --- air and ground (seconds, cm, degrees) ---
    float TimeToJumpApex = 0.0f;
    float TimeFromJumpApex = 0.0f;
    float GroundDistance = 0.0f;
    float LedgeDistance = 0.0f;
    float ActorLedgeAngle = 0.0f;
    float InputLedgeAngle = 0.0f;
    float ActorImpactAngle = 0.0f;
    float FaceToGravityAngle = 0.0f;
    float StopDistance = 0.0f;
    // --- sync ---
    EOstraVelocitySyncMode VelocitySyncMode = EOstraVelocitySyncMode::AnimDriven;
    EOstraRotationSyncMode RotationSyncMode = EOstraRotationSyncMode::AnimDriven;
    bool bStrideWarpingEnabled = false;
    bool bCycleStateVelocitySyncEnabled = false;
    float CyclePlayRate = 0.0f;
    float RootSpeedScale = 0.0f;
    // --- random idle (seconds) ---
    float TimeToRandomIdle = 0.0f;
    bool bIsIdle = false;
    bool bWasIdle = false;
    bool bIsPlayingRandomIdle = false;
    bool bWasPlayingRandomIdle = false;
};
