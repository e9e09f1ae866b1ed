#pragma once
// Locomotion situations described as data: value ranges on named locomotion state variables, required values of
// state flags and an optional gameplay-tag query. A character's locomotion anim instance matches them against its
// current state (any or all entries of a set); every animation-set entry embeds one condition.
//
//   {"Class": "OstraLocomotionConditionSet", "Conditions": [{"StateConditions": [{"StateVariable": "Speed",
//    "ValueRange": {"LowerBound": {"Type": "Exclusive", "Value": 300}}}], "FlagConditions": [{"StateFlag": "InAir",
//    "Value": true}]}]}
//
// Content stores the enumerators' numbers: never reorder them.
#include "Content/DataAsset.h"
#include "Object/Range.h"

#include <vector>

class UOstraLocomotionGameplayTagCondition;

QS_ENUM(EOstraLocomotionStateVariable, uint8, LocomotionCycleState = 0, Speed = 1, YawRotationSpeed = 2, RootYawSpeed = 3, DisplacementSpeed = 4,
        InputSize = 5, VelocityAngle = 6, AccelerationAngle = 7, StartTurnAngle = 8, TurnAngle = 9, RequestedTurnAngle = 10,
        InitialStartTurnAngle = 11, StartTurnAngleDelta = 12, RemainingTurnAngle = 13, RemainingTurnAngleWeight = 14, TurnAngleOvershoot = 15,
        TurnInPlaceAngle = 16, RootSpeedWeight = 17, RootYawSpeedWeight = 18, RequestedMoveAngle = 19, FaceTargetAngle = 20, AimYawAngle = 21,
        AimPitchAngle = 22, DesiredAimYawAngle = 23, DesiredAimPitchAngle = 24, VerticalSpeed = 25, GroundDistance = 26, TimeToJumpApex = 27,
        TimeFromJumpApex = 28, InputValue = 29, LedgeDistance = 30, ActorLedgeAngle = 31, InputLedgeAngle = 32, ActorImpactAngle = 33,
        StartTransitionWeight = 34, StopTransitionWeight = 35, PivotTransitionWeight = 36, TransitionWeight = 37, FallLandWeight = 38,
        CrouchPoseWeight = 39, FaceToGravityAngle = 40, StopDistance = 41, VaultingLedgeDistance = 42, VaultingLedgeHeight = 43,
        VaultingDistance = 44, RootSpeedX = 45, RootSpeedY = 46, RootSpeed = 47, RootSpeedZ = 48, RunWeight = 49, StartRootSpeedX = 50,
        StartRootSpeedY = 51, StartRootYawSpeed = 52, StopRootSpeedX = 53, StopRootSpeedY = 54, StopRootYawSpeed = 55, PivotRootSpeedX = 56,
        PivotRootSpeedY = 57, PivotRootYawSpeed = 58, SpeedUpTransitionWeight = 59, SlowDownTransitionWeight = 60, CycleWeight = 61, Max = 62)

QS_ENUM(EOstraLocomotionStateFlag, uint8, Crouch = 0, HasFixedDirection = 1, HasAcceleration = 2, HasVelocity = 3, IsMoving = 4, WasMoving = 5,
        TargetInFOV = 6, InAir = 7, IsJumping = 8, WasJumping = 9, IsFalling = 10, IsFlying = 11, IsPlayingRootMotion = 12, HasCustomGravity = 13,
        IsGroundWalkable = 14, IsGroundSlideable = 15, IsGroundLedge = 16, CrouchStateChange = 17, CanTurnInPlace = 18, LookAtEnabled = 19,
        WantsToStop = 20, StartTransitionsDisabled = 21, StopTransitionsDisabled = 22, PivotTransitionsDisabled = 23,
        SpeedUpTransitionsEnabled = 24, SlowDownTransitionsEnabled = 25, StopWithTurnTransitionsEnabled = 26, Max = 27)

struct FOstraLocomotionStateCondition
{
    QS_STRUCT(FOstraLocomotionStateCondition)
    EOstraLocomotionStateVariable StateVariable = EOstraLocomotionStateVariable::LocomotionCycleState;
    // Both bounds open for a new condition: it holds for every value.
    FFloatRange ValueRange;
};

struct FOstraLocomotionStateFlagCondition
{
    QS_STRUCT(FOstraLocomotionStateFlagCondition)
    EOstraLocomotionStateFlag StateFlag = EOstraLocomotionStateFlag::Crouch;
    bool Value = false;
};

// One condition: every range, every flag, and the tag query when there is one. Also the head of every
// animation-set entry.
struct FOstraLocomotionConditionAsset
{
    QS_STRUCT(FOstraLocomotionConditionAsset)
    std::vector<FOstraLocomotionStateCondition> StateConditions;
    std::vector<FOstraLocomotionStateFlagCondition> FlagConditions;
    // Null: no tag test.
    UOstraLocomotionGameplayTagCondition* TagCondition = nullptr;
};

class UOstraLocomotionConditionSet : public UDataAsset
{
    QS_CLASS(UOstraLocomotionConditionSet, UDataAsset)
public:
    std::vector<FOstraLocomotionConditionAsset> Conditions;
};
