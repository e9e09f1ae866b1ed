/*
 * Replaces the pawn's raw input with a push along the horse's own heading and leaves the actual
 * step to the base character movement. TickComponent takes the pending input, lets UpdateTurn
 * rotate the horse, and puts the returned push back before the base tick. The turn radius is
 * carried between ticks, and the starting angular speed is derived from it and the present speed.
 * The result is copied under a lock, from which GetAnimationSnapshot serves other threads.
 */
#include "OstraHorseMovement.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraHorseMovementConfig.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UOstraHorseMovementConfig, "OstraHorse", [](auto& C) {
    QS_PROPERTY(C, MinTurnRadiusToSpeed);
    QS_PROPERTY(C, MaxRequestedTurnAngleToSpeed);
    QS_PROPERTY(C, MaxTurningSpeedToSpeed);
    QS_PROPERTY(C, TurningSpeedSmoothingTime);
    QS_PROPERTY(C, TurningSpeedSmoothingRate);
})

QS_IMPLEMENT_CLASS(UOstraHorseMovement, "OstraHorse", [](auto& C) {
    QS_PROPERTY(C, HorseMovementConfig);
    QS_PROPERTY(C, ForwardInput);
    QS_PROPERTY(C, RequestedTurnAngle);
    QS_PROPERTY(C, CurrentTurnRadius);
    QS_PROPERTY(C, CurrentAngularSpeed);
})

namespace
{
float Eval(const FRuntimeFloatCurve& Curve, float Time) { return Curve.GetRichCurveConst()->Eval(Time); }
// NaN and infinity become 0, so one bad result cannot stay in the radius the next tick starts
// from.
float Finite(double Value) { return std::isfinite(Value) ? float(Value) : 0.0f; }
} // namespace

UOstraHorseMovement::UOstraHorseMovement()
{
    GroundFriction = 50.0f;
    BrakingFrictionFactor = 50.0f;
    MaxAcceleration = 500.0f;
    BrakingDecelerationWalking = 500.0f;
    BrakingFriction = 0.1f;
    bUseSeparateBrakingFriction = true;
}

void UOstraHorseMovement::TickComponent(float DeltaTime, ELevelTick TickType)
{
    APawn* Pawn = GetPawnOwner();
    if (HorseMovementConfig && Pawn)
    {
        // The horse pushes along its own forward axis only: the input is turned into that push before the step.
        const FVector Push = UpdateTurn(ConsumeInputVector(), GetWorld() ? GetWorld()->GetDeltaSeconds() : DeltaTime);
        if (!Push.IsZero())
        {
            // The raw input was consumed above; left pending, it would add a sideways pull to this
            // push.
            AddInputVector(Push, true);
        }
    }
    UCharacterMovementComponent::TickComponent(DeltaTime, TickType);
}

FVector UOstraHorseMovement::UpdateTurn(const FVector& Input, float DeltaSeconds)
{
    if (!UpdatedComponent || !HorseMovementConfig)
    {
        return Input;
    }
    const UOstraHorseMovementConfig& Config = *HorseMovementConfig;
    const double InputSize = Input.Size();
    ForwardInput = Finite(InputSize);
    // The push goes along the heading the horse had before this turn.
    const FVector RootForward = UpdatedComponent->GetForwardVector();
    const bool bHasInput = InputSize > 1e-4;
    const FVector Direction = bHasInput ? Input / InputSize : RootForward;
    const double RootYaw = UpdatedComponent->GetComponentRotation().Yaw;
    RequestedTurnAngle = Finite(FRotator::NormalizeAxis(Direction.Rotation().Yaw - RootYaw));
    const float G = std::abs(RequestedTurnAngle);
    const float Speed = Finite(Velocity.Size2D());
    const float MaxAngle = Eval(Config.MaxRequestedTurnAngleToSpeed, Speed);
    if (G > MaxAngle)
    {
        // Only the push is dropped; the turn below can still run and bring the horse round.
        ForwardInput = 0.0f;
    }
    const float MinRadius = Eval(Config.MinTurnRadiusToSpeed, Speed);
    // A radius or angle of 0 or less from the curves gives no turn from its term.
    const double MaxAngular = MinRadius > 0.0f ? double(Speed) / MinRadius : 0.0;
    const float TurnScale = Eval(Config.MaxTurningSpeedToSpeed, Speed);
    // The last radius at the present speed gives the starting rate: 400 cm/s on 200 cm is 2 rad/s.
    double W = std::abs(CurrentTurnRadius) > 1e-4f ? double(Speed) / CurrentTurnRadius : 0.0;
    CurrentAngularSpeed = Finite(W);

    if (Speed > 1e-4f && bHasInput)
    {
        const double Requested = FMath::DegreesToRadians(RequestedTurnAngle);
        // Seconds left at the present rate; negative while the horse spins away from the request,
        // which then takes the ramp.
        const double T = W != 0.0 ? Requested / W : 0.0;
        if (T > 0.0 && T < Config.TurningSpeedSmoothingTime)
        {
            W *= Config.TurningSpeedSmoothingRate;
        }
        else
        {
            // 60 degrees asked, scale 50, angle limit 90 and 0.1 s add about 0.058 rad/s.
            const double Ramp = MaxAngle > 0.0f ? RequestedTurnAngle * TurnScale * (FMath::Pi / 180.0) / MaxAngle * DeltaSeconds : 0.0;
            const double Next = Ramp + W;
            // Capped on the side of the request only, so a spin the other way is ramped back, not
            // cut.
            W = RequestedTurnAngle > 0.0f ? std::min(Next, MaxAngular) : std::max(Next, -MaxAngular);
        }
        W = Finite(W);
        CurrentAngularSpeed = float(W);
        const double Step = FMath::Clamp(FMath::RadiansToDegrees(W * DeltaSeconds), -double(G), double(G));
        // Clamp returns its own bound on overshoot, so exact equality means the heading is
        // reached. A request of 0 also ends here and clears a leftover spin.
        if (std::abs(Step) == double(G))
        {
            CurrentAngularSpeed = 0.0f;
            CurrentTurnRadius = 0.0f;
        }
        else
        {
            CurrentTurnRadius = std::abs(W) > 1e-4 ? Finite(Speed / W) : 0.0f;
        }
        if (Step != 0.0)
        {
            const FRotator Rotation = UpdatedComponent->GetComponentRotation();
            const FRotator Turned(Rotation.Pitch, FRotator::NormalizeAxis(FRotator::NormalizeAxis(Rotation.Yaw) + Step), Rotation.Roll);
            MoveUpdatedComponent(FVector(), Turned.Quaternion(), false);
        }
    }
    {
        // The lock keeps the four values from one update together; the transform already holds the
        // new rotation.
        std::scoped_lock Lock(SnapshotLock);
        Snapshot = {UpdatedComponent->GetComponentTransform(), Speed, CurrentAngularSpeed, CurrentTurnRadius};
    }
    return RootForward * double(ForwardInput);
}

FOstraHorseMovementSnapshot UOstraHorseMovement::GetAnimationSnapshot() const
{
    std::scoped_lock Lock(SnapshotLock);
    return Snapshot;
}
