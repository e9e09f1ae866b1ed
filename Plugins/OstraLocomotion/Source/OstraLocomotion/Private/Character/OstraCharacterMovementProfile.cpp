/*
 * Lists, for the object system, the fields of the locomotion profile and of the structs that go
 * with it. Each registration passes a lambda that names its type's fields; no movement is computed
 * here. The movement component reads many of these values from its current profile's
 * MovementConfig, so what a field does is decided there.
 */
#include "Character/OstraCharacterMovementProfile.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraLocomotionAnimTransitionRules, "OstraLocomotion", [](auto& S) {
    QS_PROPERTY(S, bDisableStartTransitions);
    QS_PROPERTY(S, bDisableStopTransitions);
    QS_PROPERTY(S, bDisablePivotTransitions);
    QS_PROPERTY(S, bEnableSpeedUpTransitions);
    QS_PROPERTY(S, bEnableSlowDownTransitions);
    QS_PROPERTY(S, bEnableStopWithTurnTransitions);
})

QS_IMPLEMENT_STRUCT(FOstraLocomotionSpringInterpolator, "OstraLocomotion", [](auto& S) {
    QS_PROPERTY(S, Stiffness);
    QS_PROPERTY(S, DampingRatio);
    QS_PROPERTY(S, Mass);
    QS_PROPERTY(S, TargetVelocityAmount);
})

QS_IMPLEMENT_STRUCT(FOstraCharacterMovementConfig, "OstraLocomotion", [](auto& S) {
    QS_PROPERTY(S, RotationMode);
    QS_PROPERTY(S, LookAtMode);
    QS_PROPERTY(S, VelocitySyncMode);
    QS_PROPERTY(S, RotationSyncMode);
    QS_PROPERTY(S, bAnimDrivenWithoutInput);
    QS_PROPERTY(S, RootSpeedScale);
    // With no profile the root speed is scaled as if this were set.
    QS_PROPERTY(S, bCharacterScaleAffectsRootSpeed);
    QS_PROPERTY(S, bStrideWarpingEnabled);
    QS_PROPERTY(S, StrideInterpolationSpeed);
    QS_PROPERTY(S, CyclePlayRateToSpeed);
    // CyclePlayRateToSpeed is read when this is set and VelocitySyncMode is not AnimDriven;
    // otherwise RootSpeedScale is the cycle play rate.
    QS_PROPERTY(S, bUseCyclePlayRate);
    QS_PROPERTY(S, bCycleStateVelocitySyncEnabled);
    QS_PROPERTY(S, bUseAccelerationForPaths);
    QS_PROPERTY(S, InputSizeToInputValue);
    QS_PROPERTY(S, InputSizeToSpeed);
    QS_PROPERTY(S, RotationSpeedToTurnAngle);
    QS_PROPERTY(S, InAirRotationSpeedToTurnAngle);
    // In degrees: while falling, a larger remaining turn stops animation-driven input.
    QS_PROPERTY(S, InAirMaxRequestedTurnAngle);
    QS_PROPERTY(S, RotationSpringInterpolator);
    QS_PROPERTY(S, TurnInPlaceYawOffset);
    // Used on both sides: 90 gives a look-at yaw range of -90 to 90.
    QS_PROPERTY(S, AimYawMax);
    QS_PROPERTY(S, MinSpeed);
    QS_PROPERTY(S, MaxSpeed);
    QS_PROPERTY(S, SpeedScale);
    QS_PROPERTY(S, bUseSpeedScale);
    QS_PROPERTY(S, MaxStepHeight);
    QS_PROPERTY(S, bUseGravityScale);
    QS_PROPERTY(S, GravityScale);
    QS_PROPERTY(S, MinAcceleration);
    QS_PROPERTY(S, MaxAcceleration);
    QS_PROPERTY(S, GroundFriction);
    QS_PROPERTY(S, BrakingDeceleration);
    QS_PROPERTY(S, bUseSeparateBrakingFriction);
    QS_PROPERTY(S, BrakingFrictionFactor);
    QS_PROPERTY(S, BrakingFriction);
    QS_PROPERTY(S, bTransitionRulesEnabled);
    QS_PROPERTY(S, TransitionRules);
})

QS_IMPLEMENT_CLASS(UOstraCharacterMovementProfile, "OstraLocomotion", [](auto& C) {
    QS_PROPERTY(C, Priority);
    QS_PROPERTY(C, MovementConfig);
    QS_PROPERTY(C, CombatTurnInPlacePlayRate);
})
