#pragma once
// A set of movement values (speeds, accelerations, turning, gravity, the curves that shape input) that a
// character's movement takes while the profile is on top of its stack.
#include "Content/Curves.h"
#include "Content/DataAsset.h"
#include "Object/ObjectMacros.h"

// How the character turns while it moves: towards its velocity, or towards the controller's direction.
QS_ENUM(EOstraRotationMode, uint8, None = 0, FaceVelocity = 1, FaceDirection = 2)
// What the look-at does when the control direction leaves the field of view.
QS_ENUM(EOstraLookAtMode, uint8, None = 0, OnlyInFOV = 1, ClampToFOV = 2, KeepFacing = 3, KeepInFOV = 4)
// Whether velocity follows the animation's root speed.
QS_ENUM(EOstraVelocitySyncMode, uint8, AnimDriven = 0, SpeedAnimDriven = 1, None = 2)
// Whether rotation follows the animation's root yaw speed.
QS_ENUM(EOstraRotationSyncMode, uint8, AnimDriven = 0, None = 1)
// Custom movement sub-modes in which the animation's root motion alone moves the character (traversal).
QS_ENUM(EOstraLocomotionCustomMovementMode, uint8, None = 0, AnimRootMotion = 1, AnimRootMotionWithFootIK = 2)

// Which locomotion transitions the anim instance may take while these rules are on top of their stack.
struct FOstraLocomotionAnimTransitionRules
{
    QS_STRUCT(FOstraLocomotionAnimTransitionRules)

    bool bDisableStartTransitions = false;
    bool bDisableStopTransitions = false;
    bool bDisablePivotTransitions = false;
    bool bEnableSpeedUpTransitions = false;
    bool bEnableSlowDownTransitions = false;
    bool bEnableStopWithTurnTransitions = false;

    bool operator==(const FOstraLocomotionAnimTransitionRules&) const = default;
};

// The spring that smooths turning towards the control direction.
struct FOstraLocomotionSpringInterpolator
{
    QS_STRUCT(FOstraLocomotionSpringInterpolator)

    float Stiffness = 80.0f;
    float DampingRatio = 1.0f;
    // 0 turns the spring off (the turn snaps).
    float Mass = 1.0f;
    // Share of the target's own turn rate the spring aims to follow.
    float TargetVelocityAmount = 0.5f;
};

struct FOstraCharacterMovementConfig
{
    QS_STRUCT(FOstraCharacterMovementConfig)

    // Pushed on the rotation-mode stack with the profile, at its priority.
    EOstraRotationMode RotationMode = EOstraRotationMode::FaceVelocity;
    // Used while the look-at stack is empty.
    EOstraLookAtMode LookAtMode = EOstraLookAtMode::None;
    EOstraVelocitySyncMode VelocitySyncMode = EOstraVelocitySyncMode::AnimDriven;
    EOstraRotationSyncMode RotationSyncMode = EOstraRotationSyncMode::AnimDriven;
    bool bAnimDrivenWithoutInput = false;
    // Scale of the animation's root speed curves.
    float RootSpeedScale = 1.0f;
    bool bCharacterScaleAffectsRootSpeed = true;
    bool bStrideWarpingEnabled = false;
    float StrideInterpolationSpeed = 4.0f;
    // Root speed scale by horizontal speed (cm/s), in place of RootSpeedScale when bUseCyclePlayRate is set and
    // velocity sync is not AnimDriven.
    FRuntimeFloatCurve CyclePlayRateToSpeed;
    bool bUseCyclePlayRate = false;
    bool bCycleStateVelocitySyncEnabled = true;
    // Copied into the movement's navigation property of the same name.
    bool bUseAccelerationForPaths = true;
    FRuntimeFloatCurve InputSizeToInputValue;
    FRuntimeFloatCurve InputSizeToSpeed;
    // Degrees per second by the absolute remaining turn angle (degrees), on the ground and in the air.
    FRuntimeFloatCurve RotationSpeedToTurnAngle;
    FRuntimeFloatCurve InAirRotationSpeedToTurnAngle;
    // In the air, turn requests of this many degrees or more give no rotation.
    float InAirMaxRequestedTurnAngle = 90.0f;
    FOstraLocomotionSpringInterpolator RotationSpringInterpolator;
    // Degrees beyond which the character no longer faces its target; 0 or less disables the test.
    float TurnInPlaceYawOffset = 45.0f;
    // Half the look-at's field of view (degrees); 0 or less puts every direction out of view.
    float AimYawMax = 90.0f;
    // Lowest speed of a requested (path-following) move, and the highest speed (cm/s).
    float MinSpeed = 30.0f;
    float MaxSpeed = 450.0f;
    // Speed scale by the input's yaw offset (degrees) while facing the control direction.
    FRuntimeFloatCurve SpeedScale;
    bool bUseSpeedScale = false;
    float MaxStepHeight = 45.0f;
    bool bUseGravityScale = false;
    float GravityScale = 1.0f;
    // Lowest horizontal input acceleration, and the input acceleration (cm/s²).
    float MinAcceleration = 250.0f;
    float MaxAcceleration = 2000.0f;
    float GroundFriction = 8.0f;
    float BrakingDeceleration = 2000.0f;
    bool bUseSeparateBrakingFriction = false;
    float BrakingFrictionFactor = 2.0f;
    float BrakingFriction = 0.0f;
    // Push TransitionRules (at priority 0) with the profile.
    bool bTransitionRulesEnabled = false;
    FOstraLocomotionAnimTransitionRules TransitionRules;
};

class UOstraCharacterMovementProfile : public UDataAsset
{
    QS_CLASS(UOstraCharacterMovementProfile, UDataAsset)
public:
    // Which of two profiles on the stack wins; the higher one.
    uint8 Priority = 0;
    FOstraCharacterMovementConfig MovementConfig;
    // The turn-in-place play rate a fighter takes while this profile is current.
    float CombatTurnInPlacePlayRate = 1.0f;
};
