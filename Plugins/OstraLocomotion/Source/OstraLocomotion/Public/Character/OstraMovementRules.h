#pragma once
// The locomotion movement's input shaping, facing and look-at rules as functions over plain values, so that each is testable
// without a world. The movement component calls them in its tick's order with its own fields and writes the
// answers back; none reaches back into the component. Pure, so any thread may call them (the asynchronous step
// runs them on a worker over the record's private movement). Yaws are degrees, yaw rates radians per second.
#include "Character/OstraCharacterMovementProfile.h"
#include "Core/Math.h"

#include <functional>
#include <optional>

// This frame's movement input after shaping, from the consumed input and the last frame's size and angle.
struct FOstraShapedInput
{
    // Unit direction of the consumed input (zero without it).
    FVector Direction;
    // The input's size, or the override's when one is set.
    float Size = 0.0f;
    // Yaw of the input direction; the last frame's without input.
    float Angle = 0.0f;
    // Whether there is input (the override's size decides when one is set).
    bool bHasInput = false;
    // Changes from the last frame: size, and yaw normalised to [-180, 180].
    float SizeDelta = 0.0f;
    float AngleDelta = 0.0f;
    // A stick flicked through its centre in one frame (a turn beyond 90 degrees while the size fell, or rose by
    // less than a half from a moving stick): the frame reads as no input at the old angle, so that the animation
    // sees a stop before the new direction.
    bool bFlickThroughCentre = false;
};

namespace OstraInputShaping
{
// OverrideSize below 0 means none.
FOstraShapedInput Shape(const FVector& Input, float PreviousSize, float PreviousAngle, float OverrideSize);
} // namespace OstraInputShaping

namespace OstraRotationRules
{
// A turn may pass its target: standing without input or a turn in place, or stopping with the turn transitions of
// the rules on top of their stack (null: none pushed).
bool MayTurnOvershoot(float LocalSpeed2D, float InputSize, float TurnInPlaceAngle, const FOstraLocomotionAnimTransitionRules* TopRules,
                      float StopTransitionWeight);
// The yaw rate toward the remaining turn: the animation's root yaw speed (deg/s, by its weight and the root speed
// scale) blended with the profile's turn speed for the turn's size (BaseRate, deg/s), times the combat scale.
float TurnYawRate(float RemainingTurnAngle, float BaseRate, float RootYawSpeed, float RootYawSpeedWeight, float RootSpeedScaleFactor,
                  float CombatRotationScale);
// The yaw rate cut so that TimeStep turns at most the remaining turn; 0 for a step that is not positive.
float LimitYawRateToRemainingTurn(float YawRate, float RemainingTurnAngle, float TimeStep);
// The facing's yaw step (degrees) of a character that faces its velocity: the yaw rate's step over DeltaTime,
// within the aim yaw while the turn may overshoot, else within the remaining turn when the animation drives the
// rotation; none when the engine's own rule turns the character.
std::optional<double> FacingYawStep(float DeltaTime, float YawRate, bool bMayOvershoot, float AimYaw, float RemainingTurnAngle,
                                    EOstraRotationSyncMode RotationSyncMode);
} // namespace OstraRotationRules

// Where the character looks and turns in place this frame, and how the aim lies (degrees).
struct FOstraLookAt
{
    float Yaw = 0.0f;
    float Pitch = 0.0f;
    float TurnInPlaceAngle = 0.0f;
    // The aim yaw lies within the profile's aim range, and within its turn-in-place offset (both true without a
    // profile; a range of 0 or less holds nothing, an offset of 0 or less everything).
    bool bTargetInFOV = true;
    bool bIsFacingTarget = true;
};

namespace OstraLookAtRules
{
// The look-at mode that applies: keep facing while the rotation faces a direction; otherwise the movement's own
// mode, else the profile's (Config null: none), else clamping to the field of view while the character has look-at
// targets (asked only then; null: none).
EOstraLookAtMode EffectiveMode(EOstraRotationMode RotationMode, EOstraLookAtMode OwnMode, const FOstraCharacterMovementConfig* Config,
                               const std::function<bool()>& HasLookAtTargets);
// The look-at of the aim (AimYaw normalised, AimPitch) under the mode: out of the field of view it looks ahead
// (OnlyInFOV; KeepFacing for a character facing its velocity while it moves) or keeps the last frame's yaw
// (ClampToFOV); facing a direction, it turns in place by the whole aim yaw once the target leaves the facing
// offset (KeepFacing) or the field of view (KeepInFOV); facing its velocity, it does so standing without input
// (KeepFacing) or without speed (KeepInFOV).
FOstraLookAt Resolve(EOstraLookAtMode Mode, EOstraRotationMode RotationMode, const FOstraCharacterMovementConfig* Config, float AimYaw, float AimPitch,
                     float PreviousLookAtYaw, float InputSize, float LocalSpeed2D);
} // namespace OstraLookAtRules
