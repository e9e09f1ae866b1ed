#include "Characters/LookAt/QuillstoneLookAtTurning.h"
#include "Characters/LookAt/QuillstoneLookAtConfigs.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FQuillstoneLookAtTurning, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneLookAtInstantTurning, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneLookAtRegularTurning, "Quillstone", [](auto& S) { QS_PROPERTY(S, TurnConfig); })

void FQuillstoneLookAtTurning::UpdateTurning(float, const FRotator& TargetRotation, FRotator& CurrentRotation, FRotator& AngularSpeed)
{
    CurrentRotation = TargetRotation;
    AngularSpeed = FRotator::ZeroRotator();
}

namespace
{
double Sign(double Value) { return Value > 0.0 ? 1.0 : (Value < 0.0 ? -1.0 : 0.0); }

// One axis: accelerate towards the target while there is room to stop, else brake; never past the target in one step.
void TurnAxis(const FQuillstoneLookAtRegularTurnParams& Params, double DeltaSeconds, double Target, double& Current, double& Speed)
{
    // The short way round, so that a turn across +-180 does not sweep the long way.
    const double Delta = FRotator::NormalizeAxis(Target - Current);
    const double AbsDelta = std::abs(Delta);
    if (AbsDelta <= 1e-4)
    {
        Speed = 0.0;
        return;
    }
    const double MaxSpeed = Params.MaxTurnSpeed;
    const double BlendOut = Params.TurnSpeedBlendOutTime;
    const double BlendIn = Params.TurnSpeedBlendInTime;
    // A blend time of 0 means at once: no braking distance, full acceleration in one step.
    const double Deceleration = BlendOut > 0.0 ? MaxSpeed / BlendOut : 0.0;
    const double BrakingDistance = BlendOut > 0.0 ? BlendOut * std::abs(Speed) - BlendOut * BlendOut * Deceleration / 2.0 : 0.0;
    const double StepLimit = AbsDelta / DeltaSeconds;
    if (AbsDelta >= Params.TurnStopAngle && (std::abs(Speed) >= MaxSpeed || AbsDelta >= BrakingDistance))
    {
        const double Accelerated = BlendIn > 0.0 ? Speed + Sign(Delta) * (MaxSpeed / BlendIn) * DeltaSeconds : Sign(Delta) * MaxSpeed;
        Speed = Sign(Accelerated) * std::min({MaxSpeed, StepLimit, std::abs(Accelerated)});
    }
    else
    {
        const double Braked = BlendOut > 0.0 ? Speed - Sign(Speed) * Deceleration * DeltaSeconds : 0.0;
        Speed = Sign(Braked) * std::min(StepLimit, std::abs(Braked));
    }
    Current = FRotator::NormalizeAxis(Current + Speed * DeltaSeconds);
}
} // namespace

void FQuillstoneLookAtRegularTurning::UpdateTurning(float DeltaSeconds, const FRotator& TargetRotation, FRotator& CurrentRotation, FRotator& AngularSpeed)
{
    // No time passed: nothing moves (and nothing divides by it).
    if (!(DeltaSeconds > 0.0f))
    {
        return;
    }
    const FQuillstoneLookAtRegularTurnParams& Params = (TurnConfig ? TurnConfig : GetDefault<UQuillstoneLookAtTurnConfig>())->TurnParams;
    TurnAxis(Params, DeltaSeconds, TargetRotation.Yaw, CurrentRotation.Yaw, AngularSpeed.Yaw);
    TurnAxis(Params, DeltaSeconds, TargetRotation.Pitch, CurrentRotation.Pitch, AngularSpeed.Pitch);
}
