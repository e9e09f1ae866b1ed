/*
 * Turns raw movement input, turn state and aim angles into the values that drive a character's
 * facing. Shaped input gives size, direction and change since the last sample; the rotation rules
 * turn a remaining angle into a yaw rate and then into a step for one frame; the look-at rules
 * pick a mode and work out where to look and how far to turn in place. The functions keep no state
 * between calls, so callers pass in the previous values. Angles are in degrees, while yaw rates
 * are passed between the functions in radians per second.
 */
#include "Character/OstraMovementRules.h"
#include "Character/OstraMovementMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float RulesDegreesToRadians = 0.017453292f;
}

FOstraShapedInput OstraInputShaping::Shape(const FVector& Input, float PreviousSize, float PreviousAngle, float OverrideSize)
{
    FOstraShapedInput Shaped;
    Shaped.Size = float(Input.Size());
    Shaped.bHasInput = Shaped.Size > 1e-8f;
    Shaped.Direction = Shaped.bHasInput ? Input / double(Shaped.Size) : FVector();
    // Without input the previous angle stands, so AngleDelta stays near zero on release instead of
    // jumping towards yaw 0.
    Shaped.Angle = Shaped.bHasInput ? float(FMath::RadiansToDegrees(std::atan2(Shaped.Direction.Y, Shaped.Direction.X))) : PreviousAngle;
    // A negative OverrideSize means no override. Otherwise it replaces the size and the input
    // flag, while direction and angle still come from Input.
    if (OverrideSize >= 0.0f)
    {
        Shaped.Size = OverrideSize;
        Shaped.bHasInput = OverrideSize > 1e-8f;
    }
    Shaped.SizeDelta = Shaped.Size - PreviousSize;
    // Wrapping gives the short way round: from 170 to -170 the raw difference is -340 and the
    // result is 20.
    Shaped.AngleDelta = OstraMovementMath::NormalizeYaw(double(Shaped.Angle) - PreviousAngle);
    // Going from size 1 at 0 degrees to size 1 at 180 counts as a flick, since the size grew by
    // less than 0.5. Starting from rest does not, because PreviousSize is 0 and the size cannot
    // have shrunk.
    Shaped.bFlickThroughCentre = Shaped.bHasInput && std::abs(Shaped.AngleDelta) > 90.0f &&
                                 (Shaped.SizeDelta < 0.0f || (PreviousSize != 0.0f && Shaped.SizeDelta < 0.5f));
    return Shaped;
}

bool OstraRotationRules::MayTurnOvershoot(float LocalSpeed2D, float InputSize, float TurnInPlaceAngle, const FOstraLocomotionAnimTransitionRules* TopRules,
                                          float StopTransitionWeight)
{
    if (LocalSpeed2D <= 1e-8f && InputSize <= 1e-8f && TurnInPlaceAngle == 0.0f)
    {
        return true;
    }
    return TopRules && !TopRules->bDisableStopTransitions && TopRules->bEnableStopWithTurnTransitions && StopTransitionWeight > 0.0f;
}

float OstraRotationRules::TurnYawRate(float RemainingTurnAngle, float BaseRate, float RootYawSpeed, float RootYawSpeedWeight, float RootSpeedScaleFactor,
                                      float CombatRotationScale)
{
    const float Sign = RemainingTurnAngle > 0.0f ? 1.0f : (RemainingTurnAngle < 0.0f ? -1.0f : 0.0f);
    // The root yaw speed brings its own sign, while BaseRate takes the sign of the remaining turn.
    // With weight 0.5, both scales 1, root speed 90, base rate 180 and a positive remainder, this
    // is 45 + 90 = 135 degrees, or about 2.36 radians, per second.
    return CombatRotationScale * (RootYawSpeedWeight * RootSpeedScaleFactor * RootYawSpeed * RulesDegreesToRadians +
                                  (1.0f - RootYawSpeedWeight) * BaseRate * Sign * RulesDegreesToRadians);
}

float OstraRotationRules::LimitYawRateToRemainingTurn(float YawRate, float RemainingTurnAngle, float TimeStep)
{
    if (TimeStep <= 0.0f)
    {
        return 0.0f;
    }
    const float Limit = std::abs(RemainingTurnAngle);
    // At 10 radians per second over 0.1 s the step would be about 573 * 0.1 = 57.3 degrees; with
    // 30 left it is cut to 30, which returns about 5.24 radians per second.
    const float StepDegrees = FMath::Clamp(float(FMath::RadiansToDegrees(YawRate)) * TimeStep, -Limit, Limit);
    return StepDegrees * RulesDegreesToRadians / TimeStep;
}

std::optional<double> OstraRotationRules::FacingYawStep(float DeltaTime, float YawRate, bool bMayOvershoot, float AimYaw, float RemainingTurnAngle,
                                                        EOstraRotationSyncMode RotationSyncMode)
{
    const double Step = double(DeltaTime) * FMath::RadiansToDegrees(double(YawRate));
    if (bMayOvershoot)
    {
        // An overshooting turn is bounded by the aim yaw instead of the remaining turn, and this
        // case wins over the sync mode.
        return FMath::Clamp(Step, -double(std::abs(AimYaw)), double(std::abs(AimYaw)));
    }
    if (RotationSyncMode == EOstraRotationSyncMode::AnimDriven)
    {
        return FMath::Clamp(Step, -double(std::abs(RemainingTurnAngle)), double(std::abs(RemainingTurnAngle)));
    }
    // No value tells the caller that these rules set no step, which differs from a step of zero.
    return std::nullopt;
}

EOstraLookAtMode OstraLookAtRules::EffectiveMode(EOstraRotationMode RotationMode, EOstraLookAtMode OwnMode, const FOstraCharacterMovementConfig* Config,
                                                 const std::function<bool()>& HasLookAtTargets)
{
    if (RotationMode == EOstraRotationMode::FaceDirection)
    {
        return EOstraLookAtMode::KeepFacing;
    }
    EOstraLookAtMode Mode = OwnMode;
    if (Mode == EOstraLookAtMode::None && Config)
    {
        Mode = Config->LookAtMode;
    }
    // The callback runs last, when neither the character's own mode nor the config has settled the
    // matter; an empty function is skipped.
    if (Mode == EOstraLookAtMode::None && HasLookAtTargets && HasLookAtTargets())
    {
        Mode = EOstraLookAtMode::ClampToFOV;
    }
    return Mode;
}

FOstraLookAt OstraLookAtRules::Resolve(EOstraLookAtMode Mode, EOstraRotationMode RotationMode, const FOstraCharacterMovementConfig* Config, float AimYaw,
                                       float AimPitch, float PreviousLookAtYaw, float InputSize, float LocalSpeed2D)
{
    FOstraLookAt LookAt;
    LookAt.Yaw = AimYaw;
    LookAt.Pitch = AimPitch;
    const float Angle = std::abs(AimYaw);
    // An AimYawMax of zero or less puts no target in view, whereas a TurnInPlaceYawOffset of zero
    // or less makes every target count as faced. Without a config both flags are true.
    LookAt.bTargetInFOV = !Config || (Config->AimYawMax > 0.0f && Angle < Config->AimYawMax);
    LookAt.bIsFacingTarget = !Config || Config->TurnInPlaceYawOffset <= 0.0f || Angle < Config->TurnInPlaceYawOffset;

    const bool bFaceDirection = RotationMode == EOstraRotationMode::FaceDirection;
    const bool bFaceVelocity = RotationMode == EOstraRotationMode::FaceVelocity;
    const auto LookAhead = [&LookAt] {
        LookAt.Yaw = 0.0f;
        LookAt.Pitch = 0.0f;
    };
    switch (Mode)
    {
    case EOstraLookAtMode::OnlyInFOV:
        if (!LookAt.bTargetInFOV)
        {
            LookAhead();
        }
        break;
    case EOstraLookAtMode::ClampToFOV:
        if (Config && Angle > Config->AimYawMax)
        {
            // Yaw holds its last value while pitch keeps following the aim: with a limit of 90, an
            // aim of 120 and a previous yaw of 85, the result is 85.
            LookAt.Yaw = PreviousLookAtYaw;
        }
        break;
    case EOstraLookAtMode::KeepFacing:
        if (bFaceDirection)
        {
            LookAt.TurnInPlaceAngle = LookAt.bIsFacingTarget ? 0.0f : AimYaw;
        }
        else if (bFaceVelocity && !LookAt.bIsFacingTarget)
        {
            // Without input the character turns in place towards the aim. With input it does not,
            // and it looks ahead once the target leaves the view.
            if (InputSize <= 1e-8f)
            {
                LookAt.TurnInPlaceAngle = AimYaw;
            }
            else if (!LookAt.bTargetInFOV)
            {
                LookAhead();
            }
        }
        break;
    case EOstraLookAtMode::KeepInFOV:
        if (bFaceDirection)
        {
            LookAt.TurnInPlaceAngle = LookAt.bTargetInFOV ? 0.0f : AimYaw;
        }
        else if (bFaceVelocity && !LookAt.bTargetInFOV && LocalSpeed2D <= 1e-8f)
        {
            LookAt.TurnInPlaceAngle = AimYaw;
        }
        break;
    case EOstraLookAtMode::None:
        break;
    }
    return LookAt;
}
