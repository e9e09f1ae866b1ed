/*
 * Moves a character through the world once per tick. TickComponent turns input into Acceleration
 * and calls PerformMovement, which carries the character with its base, applies forces, crouching
 * and launches, prepares root motion and hands the time to StartNewPhysics. That runs the routine
 * of the current MovementMode, which splits the time into sub-steps; when the mode changes midway,
 * the unused time goes back to StartNewPhysics with the iteration count, so the work stays
 * bounded. Velocity and CurrentFloor are shared throughout: FindFloor fills the floor, and
 * walking, stepping and sliding decide by it.
 */
#include "Framework/CharacterMovementComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/Controller.h"
#include "Framework/MeshComponent.h"
#include "Framework/NavigationSystem.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UCharacterMovementComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, MaxWalkSpeed);
    QS_PROPERTY(C, MaxWalkSpeedCrouched);
    QS_PROPERTY(C, MaxSwimSpeed);
    QS_PROPERTY(C, MaxFlySpeed);
    QS_PROPERTY(C, MaxCustomMovementSpeed);
    QS_PROPERTY(C, MaxAcceleration);
    QS_PROPERTY(C, GroundFriction);
    QS_PROPERTY(C, BrakingFriction);
    QS_PROPERTY(C, bUseSeparateBrakingFriction);
    QS_PROPERTY(C, BrakingFrictionFactor);
    QS_PROPERTY(C, BrakingDecelerationWalking);
    QS_PROPERTY(C, BrakingDecelerationFalling);
    QS_PROPERTY(C, FallingLateralFriction);
    QS_PROPERTY(C, AirControl);
    QS_PROPERTY(C, JumpZVelocity);
    QS_PROPERTY(C, GravityScale);
    QS_PROPERTY(C, MaxStepHeight);
    QS_PROPERTY(C, CrouchedHalfHeight);
    QS_PROPERTY(C, MaxSimulationIterations);
    QS_PROPERTY(C, RotationRate);
    QS_PROPERTY(C, bOrientRotationToMovement);
    QS_PROPERTY(C, bUseControllerDesiredRotation);
    QS_PROPERTY(C, bAllowPhysicsRotationDuringAnimRootMotion);
})

namespace
{
constexpr float KindaSmall = float(FMath::KindaSmallNumber);
// The fastest a fall may get, cm/s.
constexpr double TerminalVelocity = 4000.0;
// Mass that turns impulses and forces into velocity changes, kg.
constexpr double CharacterMass = 100.0;

FVector ClampedToMaxSize(const FVector& V, double MaxSize)
{
    // A limit below KindaSmallNumber means no movement at all. Otherwise the direction is kept:
    // (300, 400, 0) has length 500, so a limit of 250 gives (150, 200, 0), and a shorter vector
    // comes back untouched.
    if (MaxSize < FMath::KindaSmallNumber)
    {
        return FVector();
    }
    const double SizeSquared = V.SizeSquared();
    return SizeSquared > MaxSize * MaxSize ? V * (MaxSize / std::sqrt(SizeSquared)) : V;
}

// Turns Current toward Desired by at most DeltaRate degrees, the short way round.
double FixedTurn(double Current, double Desired, double DeltaRate)
{
    if (DeltaRate == 0.0)
    {
        return FRotator::ClampAxis(Current);
    }
    // A full circle or more reaches the target in one go; GetDeltaRotation uses 360 to ask for
    // exactly that.
    if (DeltaRate >= 360.0)
    {
        return FRotator::ClampAxis(Desired);
    }
    double Result = FRotator::ClampAxis(Current);
    Current = Result;
    Desired = FRotator::ClampAxis(Desired);
    const double Rate = std::abs(DeltaRate);
    // From 350 to 10 at a rate of 5, the plain difference is 340, so the turn goes up through 360
    // by min(20, 5) to 355. From 10 to 350 at a rate of 30 it goes down by 20, not 30, and does
    // not overshoot.
    if (Current > Desired)
    {
        Result += Current - Desired < 180.0 ? -std::min(Current - Desired, Rate) : std::min(Desired + 360.0 - Current, Rate);
    }
    else
    {
        Result += Desired - Current < 180.0 ? std::min(Desired - Current, Rate) : -std::min(Current + 360.0 - Desired, Rate);
    }
    return FRotator::ClampAxis(Result);
}

FRotator DirectionRotation(const FVector& Direction)
{
    // Pitch comes from the rise over the horizontal length and yaw from X and Y; roll is 0. A zero
    // direction gives the zero rotation, since atan2(0, 0) is 0.
    return FRotator(FMath::RadiansToDegrees(std::atan2(Direction.Z, Direction.Size2D())), FMath::RadiansToDegrees(std::atan2(Direction.Y, Direction.X)), 0.0);
}
} // namespace

// --- floor results and root-motion parameters -------------------------------------------------------------------

void FFindFloorResult::SetFromSweep(const FHitResult& Hit, float SweepFloorDist, bool bIsWalkable)
{
    // The flag takes the stricter test of the hit, while HitResult keeps the hit whole. A sweep
    // that began inside something can therefore still be told by HitResult.bStartPenetrating,
    // which PhysWalking and ComputeFloorDist look at.
    bBlockingHit = Hit.IsValidBlockingHit();
    bWalkableFloor = bIsWalkable;
    bLineTrace = false;
    FloorDist = SweepFloorDist;
    LineDist = 0.0f;
    HitResult = Hit;
}

void FFindFloorResult::SetFromLineTrace(const FHitResult& Hit, float SweepFloorDist, float LineTraceDist, bool bIsWalkable)
{
    // The line's normal and component, the sweep's contact: later sweeps start from where the capsule rests.
    if (HitResult.bBlockingHit && Hit.bBlockingHit)
    {
        // Copied before HitResult is overwritten, or the sweep's contact would be lost. When
        // either hit is not blocking, the method leaves the floor result as it was.
        const FHitResult Sweep = HitResult;
        HitResult = Hit;
        HitResult.Time = Sweep.Time;
        HitResult.ImpactPoint = Sweep.ImpactPoint;
        HitResult.Location = Sweep.Location;
        HitResult.TraceStart = Sweep.TraceStart;
        HitResult.TraceEnd = Sweep.TraceEnd;
        bLineTrace = true;
        FloorDist = SweepFloorDist;
        LineDist = LineTraceDist;
        bWalkableFloor = bIsWalkable;
    }
}

void FRootMotionMovementParams::Set(const FTransform& Transform)
{
    bHasRootMotion = true;
    RootMotionTransform = Transform;
}

void FRootMotionMovementParams::Accumulate(const FTransform& Transform)
{
    if (!bHasRootMotion)
    {
        Set(Transform);
        return;
    }
    // Rotations are combined with the new one applied last, but translations are simply added: the
    // new one is not turned by what was gathered before. (10, 0, 0) followed by (5, 0, 0) gives
    // (15, 0, 0) whatever the first rotation. The scale stays that of the first transform.
    RootMotionTransform = FTransform(Transform.GetRotation() * RootMotionTransform.GetRotation(),
                                     RootMotionTransform.GetLocation() + Transform.GetLocation(), RootMotionTransform.GetScale3D());
}

void FRootMotionMovementParams::Accumulate(const FRootMotionMovementParams& Other)
{
    if (Other.bHasRootMotion)
    {
        Accumulate(Other.RootMotionTransform);
    }
}

// --- set-up -----------------------------------------------------------------------------------------------------

UCharacterMovementComponent::UCharacterMovementComponent()
{
    // After the controller and the pawn have added this frame's input, before physics.
    PrimaryComponentTick.TickGroup = ETickingGroup::TG_PrePhysics;
    // Goes through the setter so that WalkableFloorZ, which the floor tests compare against, is
    // worked out from the angle.
    SetWalkableFloorAngle(WalkableFloorAngle);
}

void UCharacterMovementComponent::OnRegister()
{
    // Stays null when the owner is not an ACharacter; TickComponent then uses the simple movement
    // of MovePlainPawn.
    CharacterOwner = Cast<ACharacter>(GetOwner());
    UPawnMovementComponent::OnRegister();
    // The capsule may have been resized since the constructor took it.
    UpdateNavAgent();
}

void UCharacterMovementComponent::SetUpdatedComponent(USceneComponent* NewUpdatedComponent)
{
    UPawnMovementComponent::SetUpdatedComponent(NewUpdatedComponent);
    CharacterOwner = Cast<ACharacter>(GetOwner());
    UpdateNavAgent();
}

void UCharacterMovementComponent::UpdateNavAgent()
{
    // A capsule of radius 34 and half height 88 makes an agent of radius 34 and height 176.
    // Without a capsule the agent keeps the size it had.
    if (const auto* Capsule = Cast<UCapsuleComponent>(UpdatedComponent))
    {
        NavAgentProps.AgentRadius = Capsule->GetScaledCapsuleRadius();
        NavAgentProps.AgentHeight = Capsule->GetScaledCapsuleHalfHeight() * 2.0f;
    }
}

void UCharacterMovementComponent::SetWalkableFloorAngle(float InAngle)
{
    // The angle and the Z are two forms of one limit and must change together. An angle of 60
    // degrees gives a Z of 0.5; a larger angle gives a smaller Z and so allows steeper floors.
    WalkableFloorAngle = std::clamp(InAngle, 0.0f, 90.0f);
    WalkableFloorZ = float(std::cos(FMath::DegreesToRadians(WalkableFloorAngle)));
}

void UCharacterMovementComponent::SetWalkableFloorZ(float InZ)
{
    WalkableFloorZ = std::clamp(InZ, 0.0f, 1.0f);
    // The movement records take the same value every frame: each thread keeps the angle of the last value it set.
    thread_local float LastZ = -1.0f;
    thread_local float LastAngle = 0.0f;
    // LastZ starts at -1, which the clamped value cannot equal, so the first call on a thread
    // works out the angle. Later calls with the same Z skip the arc cosine.
    if (WalkableFloorZ != LastZ)
    {
        LastZ = WalkableFloorZ;
        LastAngle = float(FMath::RadiansToDegrees(std::acos(WalkableFloorZ)));
    }
    WalkableFloorAngle = LastAngle;
}

void UCharacterMovementComponent::GetCapsuleSize(float& OutRadius, float& OutHalfHeight) const
{
    const UCapsuleComponent* Capsule = Cast<UCapsuleComponent>(UpdatedComponent);
    // Without a capsule both sizes are 0, and with radius 0 ComputeFloorDist makes no capsule
    // sweep.
    OutRadius = Capsule ? Capsule->GetScaledCapsuleRadius() : 0.0f;
    OutHalfHeight = Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0f;
}

FCollisionQueryParams UCharacterMovementComponent::MakeQueryParams(const char* TraceTag) const
{
    FCollisionQueryParams Params(FName(TraceTag), false, CharacterOwner);
    // The queries start where the character stands, so its own body has to be left out or it would
    // be the first thing hit. What the primitive ignores when moving is ignored here as well, so
    // that floor and ledge checks agree with the moves.
    if (UpdatedPrimitive)
    {
        Params.AddIgnoredComponent(UpdatedPrimitive);
        for (const TWeakObjectPtr<AActor>& Ignored : UpdatedPrimitive->GetMoveIgnoreActors())
            Params.AddIgnoredActor(Ignored.Get());
        for (const TWeakObjectPtr<UPrimitiveComponent>& Ignored : UpdatedPrimitive->GetMoveIgnoreComponents())
            Params.AddIgnoredComponent(Ignored.Get());
    }
    return Params;
}

FCollisionResponseParams UCharacterMovementComponent::MakeResponseParams() const
{
    // The queries answer channels as the moved primitive does, so that they are blocked by the
    // same things as its own moves.
    return UpdatedPrimitive ? FCollisionResponseParams(UpdatedPrimitive->GetCollisionResponseToChannels()) : FCollisionResponseParams();
}

// --- mode -------------------------------------------------------------------------------------------------------

void UCharacterMovementComponent::SetMovementMode(EMovementMode NewMovementMode, uint8 NewCustomMode)
{
    // The custom number has a meaning in custom mode alone. Setting it to 0 elsewhere keeps the
    // comparison below from seeing a change between two equal modes.
    if (NewMovementMode != EMovementMode::MOVE_Custom)
    {
        NewCustomMode = 0;
    }
    // Setting the mode it already has does nothing: no floor search, no reset of the jump and no
    // event.
    if (MovementMode == NewMovementMode && (NewMovementMode != EMovementMode::MOVE_Custom || NewCustomMode == CustomMovementMode))
    {
        return;
    }
    const EMovementMode PreviousMovementMode = MovementMode;
    const uint8 PreviousCustomMode = CustomMovementMode;
    // Both fields are set before the notification, because its handlers ask IsMovingOnGround and
    // IsFalling about the new mode.
    MovementMode = NewMovementMode;
    CustomMovementMode = NewCustomMode;
    OnMovementModeChanged(PreviousMovementMode, PreviousCustomMode);
}

void UCharacterMovementComponent::SetDefaultMovementMode() { SetMovementMode(DefaultLandMovementMode); }

void UCharacterMovementComponent::CopyStepStateTo(UCharacterMovementComponent& Step) const
{
    // Each cast narrows the assignment to one state struct that this component inherits, so
    // whatever else Step holds stays its own. TakeStepResultFrom brings back just one of these
    // parts, the walk and fall state.
    static_cast<FCharacterModeAndInput&>(Step) = *this;
    static_cast<FCharacterWalkFallState&>(Step) = *this;
    static_cast<FCharacterMovementBaseState&>(Step) = *this;
    static_cast<FCharacterRequestedMove&>(Step) = *this;
    static_cast<FCharacterRootMotionVelocity&>(Step) = *this;
    Step.RootMotionParams = RootMotionParams;
}

void UCharacterMovementComponent::TakeStepResultFrom(const UCharacterMovementComponent& Step)
{
    static_cast<FCharacterWalkFallState&>(*this) = Step;
}

void UCharacterMovementComponent::SetGroundMovementMode(EMovementMode NewGroundMovementMode)
{
    // Modes other than the two ground modes are ignored. In the air the choice is just remembered,
    // and SetPostLandedPhysics uses it on landing; on the ground the switch happens at once.
    if (NewGroundMovementMode != EMovementMode::MOVE_Walking && NewGroundMovementMode != EMovementMode::MOVE_NavWalking)
    {
        return;
    }
    GroundMovementMode = NewGroundMovementMode;
    if (IsMovingOnGround() && MovementMode != NewGroundMovementMode)
    {
        SetMovementMode(NewGroundMovementMode);
    }
}

void UCharacterMovementComponent::OnMovementModeChanged(EMovementMode PreviousMovementMode, uint8 PreviousCustomMode)
{
    if (IsMovingOnGround())
    {
        // Remembers which way of walking was last in use, so that a landing can return to it.
        GroundMovementMode = MovementMode;
        // Drops the speed along gravity, such as what is left of a fall, before the character
        // starts to walk.
        Velocity = Planar(Velocity);
        if (MovementMode == EMovementMode::MOVE_NavWalking)
        {
            // The navigation is its floor: no floor search, no base.
            CurrentFloor.Clear();
            SetBase(nullptr);
        }
        else if (UpdatedComponent)
        {
            // Search, correct the height, then take the base: AdjustFloorHeight may replace the
            // floor's hit while moving, and the base has to be the component of the final one.
            FindFloor(GetUpdatedLocation(), CurrentFloor, false);
            AdjustFloorHeight();
            SetBase(CurrentFloor.IsWalkableFloor() ? CurrentFloor.HitResult.GetComponent() : nullptr);
        }
    }
    else
    {
        CurrentFloor.Clear();
        SetBase(nullptr);
        if (MovementMode == EMovementMode::MOVE_None)
        {
            // Path requests, pushes and the jump are dropped, so that they do not take effect when
            // a later mode starts moving again.
            StopActiveMovement();
            ClearAccumulatedForces();
            if (CharacterOwner)
            {
                CharacterOwner->ResetJumpState();
            }
        }
    }
    if (CharacterOwner)
    {
        // Told last, when floor, base and velocity already fit the new mode. A handler may change
        // the mode again, which is why the physics routines ask for the mode after calls that can
        // lead here.
        CharacterOwner->OnMovementModeChanged(PreviousMovementMode, PreviousCustomMode);
    }
}

bool UCharacterMovementComponent::IsCrouching() const { return CharacterOwner && CharacterOwner->bIsCrouched; }

void UCharacterMovementComponent::StopMovementImmediately()
{
    UPawnMovementComponent::StopMovementImmediately();
    // CalcVelocity would build up speed again from a remaining acceleration or path request, so
    // both go as well.
    Acceleration = FVector();
    bHasRequestedVelocity = false;
    RequestedVelocity = FVector();
}

// --- the step ---------------------------------------------------------------------------------------------------

void UCharacterMovementComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    UPawnMovementComponent::TickComponent(DeltaTime, TickType);
    // Keeps the velocity from before this tick's forces, input and move.
    LastUpdateVelocity = Velocity;
    if (!CharacterOwner)
    {
        MovePlainPawn(DeltaTime);
        return;
    }
    if (!HasValidUpdatedComponent())
    {
        return;
    }
    FVector Input = ConsumeInputVector();
    // Walking and falling take input across gravity only.
    if (!IsFlying() && !IsSwimming())
    {
        Input = Planar(Input);
    }
    Acceleration = ScaleInputAcceleration(Input);
    const float MaxAccel = GetMaxAcceleration();
    // The share of full acceleration that was asked for. A half-tilted stick gives 0.5, and
    // CalcVelocity then limits the input speed to half the maximum; with no acceleration allowed
    // the share is 0.
    AnalogInputModifier = MaxAccel > 0.0f ? std::clamp(float(Acceleration.Size() / MaxAccel), 0.0f, 1.0f) : 0.0f;
    // A body that physics simulates is not moved here as well. The input has been turned into
    // Acceleration by now, but no jump is checked and no step is taken.
    if (UpdatedPrimitive && UpdatedPrimitive->IsSimulatingPhysics())
    {
        return;
    }
    // Before the move, so that a jump's upward speed and falling mode apply to this very step.
    // ClearJumpInput follows the move and adds the step to the hold time.
    CharacterOwner->CheckJumpInput(DeltaTime);
    PerformMovement(DeltaTime);
    // Asked again because the move calls game events, which may have changed the owner.
    if (CharacterOwner)
    {
        CharacterOwner->ClearJumpInput(DeltaTime);
    }
}

void UCharacterMovementComponent::MovePlainPawn(float DeltaTime)
{
    APawn* Pawn = GetPawnOwner();
    if (!Pawn || (Pawn->IsActorBeingDestroyed()))
    {
        return;
    }
    FVector Input = Planar(Pawn->ConsumeMovementInputVector());
    // Diagonal input of (1, 1) has length 1.41 and would be faster than straight input; it is cut
    // to length 1. Shorter input is kept and moves more slowly.
    if (Input.SizeSquared() > 1.0)
    {
        Input = Input.GetSafeNormal();
    }
    // The velocity follows the input directly here, with no acceleration, friction or gravity, so
    // the pawn stops in the tick its input ends.
    Velocity = Input * double(MaxWalkSpeed);
    if (!Velocity.IsZero())
    {
        Pawn->SetActorLocation(Pawn->GetActorLocation() + Velocity * double(DeltaTime));
    }
}

FVector UCharacterMovementComponent::ScaleInputAcceleration(const FVector& InputVector) const
{
    // Limited to length 1 before scaling, so input of (2, 0, 0) gives the full acceleration and
    // not twice as much.
    return ClampedToMaxSize(InputVector, 1.0) * double(GetMaxAcceleration());
}

void UCharacterMovementComponent::PerformMovement(float DeltaTime)
{
    if (!CharacterOwner || !HasValidUpdatedComponent() || DeltaTime < MIN_TICK_TIME)
    {
        return;
    }
    // Pushes and launches that arrive while movement is off are thrown away rather than saved up
    // for later.
    if (MovementMode == EMovementMode::MOVE_None)
    {
        ClearAccumulatedForces();
        return;
    }
    // First of all the character is carried to where its base has moved, so that the steps after
    // it start from its true place. Forces come next, then crouching, and a launch last, because
    // it replaces the velocity the forces have changed.
    UpdateBasedMovement();
    AlignUpdatedComponentToGravity();
    ApplyAccumulatedForces(DeltaTime);
    UpdateCharacterStateBeforeMovement(DeltaTime);
    HandlePendingLaunch();
    ClearAccumulatedForces();

    // Root motion: the pose ticks first (it may add to the parameters), then the parameters and the sources become
    // this step's velocity.
    TickCharacterPose(DeltaTime);
    RootMotionVelocity = FVector();
    bHasRootMotionSourceVelocity = false;
    for (const std::shared_ptr<FRootMotionSource>& Source : RootMotionSources)
    {
        // A source is asked before its time is advanced, so it answers for the start of this step.
        // The velocities of several sources are added up.
        RootMotionVelocity += Source->GetVelocity(DeltaTime);
        Source->ElapsedTime += DeltaTime;
        bHasRootMotionSourceVelocity = true;
    }
    // Motion from animation replaces the sum of the sources rather than adding to it.
    if (HasAnimRootMotion())
    {
        const FTransform& Motion = RootMotionParams.GetRootMotionTransform();
        const FQuat Rotation = GetUpdatedQuat();
        // The translation is in the character's frame.
        RootMotionVelocity = Rotation.RotateVector(Motion.GetLocation()) * (double(RootMotionParams.BlendWeight) / DeltaTime);
        // The turn is applied at once and without a sweep. The translation above used the rotation
        // from before it, and a later change of Rotation would not reach the velocity.
        if (!Motion.GetRotation().IsIdentity())
        {
            MoveUpdatedComponent(FVector(), Motion.GetRotation() * Rotation, false);
        }
    }

    if (IsRestingThisStep())
    {
        TakeRestingStep(DeltaTime);
    }
    else
    {
        StartNewPhysics(DeltaTime, 0);
    }
    // The physics step runs game events such as landing and being blocked, after which the owner
    // or the component may be gone.
    if (!CharacterOwner || !HasValidUpdatedComponent())
    {
        return;
    }
    UpdateCharacterStateAfterMovement(DeltaTime);
    // An animation that drives the character normally decides its turn too, so turning toward
    // input or controller waits unless it is explicitly allowed.
    if (!HasAnimRootMotion() || bAllowPhysicsRotationDuringAnimRootMotion)
    {
        PhysicsRotation(DeltaTime);
    }
    // Animation motion counts for one step and is cleared; sources stay in the list until they
    // report that they are finished.
    RootMotionParams.Clear();
    std::erase_if(RootMotionSources, [](const std::shared_ptr<FRootMotionSource>& Source) { return Source->IsFinished(); });
    // Path following asks again every step.
    bHasRequestedVelocity = false;
    // Saved at the end of the step, so that UpdateBasedMovement measures just what the base moves
    // from here to the next step.
    if (UPrimitiveComponent* Base = MovementBase.Get())
    {
        OldBaseLocation = Base->GetComponentLocation();
        OldBaseQuat = Base->GetComponentQuat();
    }
}

// A character standing on its floor with nothing to move it steps to where it stands: a walking step with no
// velocity, no acceleration and no root motion only sweeps for the floor it is on. Two steps in a row that started
// at rest in one place, on one base where it was, show that place a fixed point of the step (two, because a
// schedule may hand a step's result back a frame late); later steps from it are skipped until something changes:
// input, velocity (a push, a force, a launch), root motion, the place, the turn, the base or where the base is.
bool UCharacterMovementComponent::IsRestingThisStep()
{
    const UPrimitiveComponent* Base = MovementBase.Get();
    // The comparisons with zero are exact: even a slight drift counts as movement and keeps the
    // full step running.
    const bool bAtRest = MovementMode == EMovementMode::MOVE_Walking && Velocity == FVector() && Acceleration == FVector() && !HasRootMotionVelocity() &&
                         RootMotionSources.empty() && !bHasRequestedVelocity && !bForceNextFloorCheck && !bJustTeleported && CurrentFloor.IsWalkableFloor() &&
                         UpdatedComponent && CanRestThisStep();
    if (!bAtRest)
    {
        RestfulSteps = 0;
        return false;
    }
    const FRestKey Key{GetUpdatedLocation(), GetUpdatedQuat(), Base, Base ? Base->GetComponentLocation() : FVector(),
                       Base ? Base->GetComponentQuat() : FQuat()};
    // A different place, turn or base starts the count again. The first restful step stores the
    // key, the second one raises the count to 2, and from the third on the method returns true for
    // as long as the key matches.
    if (RestfulSteps == 0 || !(Key == RestKey))
    {
        RestKey = Key;
        RestfulSteps = 1;
        return false;
    }
    if (RestfulSteps < 2)
    {
        ++RestfulSteps;
        return false;
    }
    return true;
}

void UCharacterMovementComponent::TickCharacterPose(float DeltaTime)
{
    UMeshComponent* Mesh = CharacterOwner ? CharacterOwner->GetMeshComponent() : nullptr;
    // Without a registered mesh that is playing root motion, the parameters keep what others may
    // have put in them.
    if (!Mesh || !Mesh->IsRegistered() || !Mesh->IsPlayingRootMotion())
    {
        return;
    }
    // The pose has to advance before its motion is collected, or the character would move by an
    // earlier pose's motion.
    Mesh->TickPoseForMovement(DeltaTime);
    const FTransform WorldMotion = Mesh->ConsumeRootMotion();
    // The mesh answers in world space, already scaled by the character's translation scale (before its warping);
    // the parameters hold the translation in the character's frame.
    RootMotionParams.Accumulate(FTransform(WorldMotion.GetRotation(), GetUpdatedQuat().UnrotateVector(WorldMotion.GetLocation())));
}

void UCharacterMovementComponent::StartNewPhysics(float DeltaTime, int32 Iterations)
{
    // The physics routines call back into this method with leftover time. The limit on Iterations,
    // which is counted across modes, ends that chain even if the modes keep handing over to each
    // other.
    if (DeltaTime < MIN_TICK_TIME || Iterations >= MaxSimulationIterations || !HasValidUpdatedComponent())
    {
        return;
    }
    if (UpdatedPrimitive && UpdatedPrimitive->IsSimulatingPhysics())
    {
        return;
    }
    // Calls can be nested, so the former value is restored: an inner call must not clear the flag
    // while the outer one is still moving.
    const bool bSavedMovementInProgress = bMovementInProgress;
    bMovementInProgress = true;
    switch (MovementMode)
    {
    case EMovementMode::MOVE_None:
        break;
    case EMovementMode::MOVE_Walking:
        PhysWalking(DeltaTime, Iterations);
        break;
    case EMovementMode::MOVE_NavWalking:
        PhysNavWalking(DeltaTime, Iterations);
        break;
    case EMovementMode::MOVE_Falling:
        PhysFalling(DeltaTime, Iterations);
        break;
    case EMovementMode::MOVE_Flying:
        PhysFlying(DeltaTime, Iterations);
        break;
    case EMovementMode::MOVE_Swimming:
        PhysSwimming(DeltaTime, Iterations);
        break;
    case EMovementMode::MOVE_Custom:
        PhysCustom(DeltaTime, Iterations);
        break;
    }
    bMovementInProgress = bSavedMovementInProgress;
}

float UCharacterMovementComponent::GetSimulationTimeStep(float RemainingTime, int32 Iterations) const
{
    // Long steps are split, halving what is left, until the last allowed iteration takes the rest.
    if (RemainingTime > MaxSimulationTimeStep && Iterations < MaxSimulationIterations)
    {
        // With a limit of 0.05, a remainder of 0.2 gives a step of 0.05, while 0.06 gives 0.03 and
        // leaves another 0.03. Halving avoids one full step followed by a tiny one.
        RemainingTime = std::min(MaxSimulationTimeStep, RemainingTime * 0.5f);
    }
    // Keeps the step at MIN_TICK_TIME or more, since callers divide distances by it to get a
    // velocity.
    return std::max(MIN_TICK_TIME, RemainingTime);
}

bool UCharacterMovementComponent::FindNavFloor(const FVector& FeetLocation, FVector& OutNavFloorLocation) const
{
    // Looks a step's height up and down for the mesh, but at least 1, so that a MaxStepHeight of 0
    // still finds a mesh just beside the feet.
    const double Height = std::max(double(MaxStepHeight), 1.0);
    return FNavigationSystem::ProjectPointToNavigation(GetWorld(), FeetLocation, OutNavFloorLocation,
                                                       FVector(NavWalkingSnapExtent, NavWalkingSnapExtent, Height));
}

void UCharacterMovementComponent::PhysNavWalking(float DeltaTime, int32 Iterations)
{
    if (DeltaTime < MIN_TICK_TIME)
    {
        return;
    }
    // Without a controller the character stands still, unless it is allowed to move by itself or
    // root motion moves it.
    if (!CharacterOwner || (!CharacterOwner->GetController() && !bRunPhysicsWithNoController && !HasRootMotionVelocity()))
    {
        Acceleration = FVector();
        Velocity = FVector();
        return;
    }
    // The way out when the navigation mesh has no answer: switch to walking by collision and spend
    // the remaining time there. Callers have to return after it, as that time is then used up.
    const auto WalkByCollision = [this](float Time, int32 AtIteration) {
        SetMovementMode(EMovementMode::MOVE_Walking);
        StartNewPhysics(Time, AtIteration);
    };
    // From the feet to the component's centre. The mesh gives points for the feet, while moves are
    // measured at the centre.
    const FVector FeetOffset = GetUpdatedLocation() - GetActorFeetLocation();
    FVector NavFloor;
    if (!FindNavFloor(GetActorFeetLocation(), NavFloor))
    {
        WalkByCollision(DeltaTime, Iterations);
        return;
    }
    // Puts the feet on the mesh before the first sub-step; the move is along gravity alone, so the
    // character does not shift sideways.
    if (std::abs(UpPart(NavFloor - GetActorFeetLocation())) > FMath::KindaSmallNumber)
    {
        MoveUpdatedComponent(Up() * UpPart(NavFloor - GetActorFeetLocation()), GetUpdatedQuat(), false);
    }
    float RemainingTime = DeltaTime;
    while (RemainingTime >= MIN_TICK_TIME && Iterations < MaxSimulationIterations)
    {
        ++Iterations;
        const float TimeTick = GetSimulationTimeStep(RemainingTime, Iterations);
        RemainingTime -= TimeTick;
        Acceleration = Planar(Acceleration);
        Velocity = Planar(Velocity);
        if (!HasRootMotionVelocity())
        {
            CalcVelocity(TimeTick, GroundFriction, false, GetMaxBrakingDeceleration());
        }
        ApplyRootMotionToVelocity(TimeTick);
        // The mode changed while the velocity was worked out. This sub-step has not moved yet, so
        // its time is given back and its iteration taken off the count before the other mode goes
        // on.
        if (!IsMovingOnGround())
        {
            StartNewPhysics(RemainingTime + TimeTick, Iterations - 1);
            return;
        }
        AdjustVelocityBeforeMove(TimeTick);
        const FVector Delta = Planar(Velocity) * double(TimeTick);
        if (Delta.IsNearlyZero())
        {
            break;
        }
        const FVector OldLocation = GetUpdatedLocation();
        // The target lies off the mesh. Nothing has moved in this sub-step, so walking by
        // collision repeats it in full.
        if (!FindNavFloor(GetActorFeetLocation() + Delta, NavFloor))
        {
            WalkByCollision(RemainingTime + TimeTick, Iterations - 1);
            return;
        }
        // Not swept: the mesh decides where the character may go, and collision does not stop it
        // here.
        MoveUpdatedComponent(NavFloor + FeetOffset - OldLocation, GetUpdatedQuat(), false);
        if (!bJustTeleported)
        {
            // Taken from the distance really covered, across gravity. Where the mesh pulled the
            // target back, the speed drops to match, and climbing adds nothing to it.
            Velocity = Planar(GetUpdatedLocation() - OldLocation) * (1.0 / TimeTick);
        }
    }
}

void UCharacterMovementComponent::PhysWalking(float DeltaTime, int32 Iterations)
{
    if (DeltaTime < MIN_TICK_TIME)
    {
        return;
    }
    // Asked again before each sub-step, since an event during a move can take the controller away.
    const auto CanRun = [this] {
        return CharacterOwner && (CharacterOwner->GetController() || bRunPhysicsWithNoController || HasRootMotionVelocity());
    };
    if (!CanRun())
    {
        Acceleration = FVector();
        Velocity = FVector();
        return;
    }
    if (!UpdatedPrimitive || !CollisionEnabledHasQuery(UpdatedPrimitive->GetCollisionEnabled()))
    {
        SetMovementMode(EMovementMode::MOVE_Walking);
        return;
    }
    if (bForceNextFloorCheck)
    {
        // Walking without a known floor (a character that starts in its default mode, one just teleported): find it
        // first, or this step's move along the floor would be dropped.
        FindFloor(GetUpdatedLocation(), CurrentFloor, false);
        SetBase(CurrentFloor.IsWalkableFloor() ? CurrentFloor.HitResult.GetComponent() : nullptr);
    }
    bJustTeleported = false;
    bool bCheckedFall = false;
    bool bTriedLedgeMove = false;
    float RemainingTime = DeltaTime;
    while (RemainingTime >= MIN_TICK_TIME && Iterations < MaxSimulationIterations && CanRun())
    {
        ++Iterations;
        bJustTeleported = false;
        const float TimeTick = GetSimulationTimeStep(RemainingTime, Iterations);
        RemainingTime -= TimeTick;
        BeginWalkingIteration(TimeTick);

        // Base, place and floor from before the sub-step are what RevertMove needs to undo it and
        // what the fall routines need to measure it.
        UPrimitiveComponent* const OldBase = GetMovementBase();
        const FVector OldLocation = GetUpdatedLocation();
        const FFindFloorResult OldFloor = CurrentFloor;
        MaintainHorizontalGroundVelocity();
        Acceleration = Planar(Acceleration);
        if (!HasRootMotionVelocity())
        {
            CalcVelocity(TimeTick, GroundFriction, false, GetMaxBrakingDeceleration());
        }
        ApplyRootMotionToVelocity(TimeTick);
        // Working out the velocity led to a fall. The sub-step has not been walked, so falling
        // gets its whole time, and the iteration is not counted twice.
        if (IsFalling())
        {
            StartNewPhysics(RemainingTime + TimeTick, Iterations - 1);
            return;
        }
        AdjustVelocityBeforeMove(TimeTick);

        const FVector MoveVelocity = Velocity;
        const FVector Delta = MoveVelocity * double(TimeTick);
        const bool bZeroDelta = Delta.IsNearlyZero();
        FStepDownResult StepDownResult;
        if (bZeroDelta)
        {
            // Nothing to move, so this is the last sub-step. The floor is still searched below,
            // because it may have gone from under a standing character.
            RemainingTime = 0.0f;
        }
        else
        {
            MoveAlongFloor(MoveVelocity, TimeTick, &StepDownResult);
            if (IsFalling())
            {
                // The move (a step-up) started a fall: the unused part of the sub-step falls.
                const double DesiredDist = Delta.Size();
                if (DesiredDist > FMath::KindaSmallNumber)
                {
                    // If 10 cm were wanted and 4 were covered in a sub-step of 0.05 s, 60 percent
                    // of it is unused and 0.03 s go to the fall.
                    const double ActualDist = Planar(GetUpdatedLocation() - OldLocation).Size();
                    RemainingTime += TimeTick * float(1.0 - std::min(1.0, ActualDist / DesiredDist));
                }
                StartNewPhysics(RemainingTime, Iterations);
                return;
            }
            if (!IsMovingOnGround())
            {
                StartNewPhysics(RemainingTime, Iterations);
                return;
            }
        }

        // A step-up has already searched the floor at the place it ended; using that result saves
        // a second search.
        if (StepDownResult.bComputedFloor)
        {
            CurrentFloor = StepDownResult.FloorResult;
        }
        else
        {
            FindFloor(GetUpdatedLocation(), CurrentFloor, bZeroDelta);
        }

        const bool bCheckLedges = !CanWalkOffLedges();
        if (bCheckLedges && !IsFloorWalkableForMovement(CurrentFloor))
        {
            // Not allowed off the ledge: try to move along it instead.
            const FVector NewDelta = bTriedLedgeMove ? FVector() : GetLedgeMove(OldLocation, Delta, OldFloor);
            if (!NewDelta.IsZero())
            {
                // Undoes the walk over the edge and tries again sideways. bTriedLedgeMove allows
                // this once per call; the time is given back, but the iteration stays counted.
                RevertMove(OldLocation, OldBase, OldFloor, false);
                bTriedLedgeMove = true;
                Velocity = NewDelta * (1.0 / TimeTick);
                RemainingTime += TimeTick;
                continue;
            }
            // A character that is not moving, or has nothing under it, cannot be held back by the
            // ledge rule and has to fall.
            const bool bMustJump = bZeroDelta || !OldBase;
            if ((bMustJump || !bCheckedFall) && CheckFall(OldFloor, CurrentFloor.HitResult, Delta, OldLocation, RemainingTime, TimeTick, Iterations, bMustJump))
            {
                return;
            }
            bCheckedFall = true;
            // The fall was refused, so the character goes back to where the sub-step began, stops,
            // and loses the rest of the time.
            RevertMove(OldLocation, OldBase, OldFloor, true);
            RemainingTime = 0.0f;
            break;
        }

        if (IsFloorWalkableForMovement(CurrentFloor))
        {
            // A walkable floor is below, but ShouldCatchAir compares it with the old one and lets
            // the character leave the ground instead of following it.
            if (ShouldCatchAir(OldFloor, CurrentFloor))
            {
                HandleWalkingOffLedge(OldFloor.HitResult.ImpactNormal, OldFloor.HitResult.Normal, OldLocation, TimeTick);
                // The ledge event may have changed the mode itself, and then no fall is started on
                // top of it.
                if (IsMovingOnGround())
                {
                    StartFalling(Iterations, RemainingTime, TimeTick, Delta, OldLocation);
                }
                return;
            }
            AdjustFloorHeight();
            SetBase(CurrentFloor.HitResult.GetComponent());
        }
        else if (CurrentFloor.HitResult.bStartPenetrating && RemainingTime <= 0.0f)
        {
            // Stuck in the floor with no time left: pop out, looking a little higher than the floor band.
            FHitResult Hit = CurrentFloor.HitResult;
            Hit.TraceEnd = Hit.TraceStart + Up() * double(MAX_FLOOR_DIST);
            const FVector Adjustment = GetPenetrationAdjustment(Hit);
            ResolvePenetration(Adjustment, Hit, GetUpdatedQuat());
            // The push out has moved the character, so CurrentFloor no longer fits its place.
            bForceNextFloorCheck = true;
        }

        if (!IsFloorWalkableForMovement(CurrentFloor) && !CurrentFloor.HitResult.bStartPenetrating)
        {
            // In these cases the fall does not depend on whether ledges may be walked off.
            // Otherwise CheckFall is asked once, and bCheckedFall keeps later sub-steps from
            // asking again.
            const bool bMustJump = bJustTeleported || bZeroDelta || !OldBase;
            if ((bMustJump || !bCheckedFall) && CheckFall(OldFloor, CurrentFloor.HitResult, Delta, OldLocation, RemainingTime, TimeTick, Iterations, bMustJump))
            {
                return;
            }
            bCheckedFall = true;
        }

        // The velocity is what the move did, not what was asked.
        if (IsMovingOnGround() && !bJustTeleported && !HasRootMotionVelocity() && TimeTick >= MIN_TICK_TIME)
        {
            // A character that wanted 10 cm in 0.05 s but met a wall after 2 is left with 40 cm/s
            // rather than 200. A teleport is left out, as its distance would read as an enormous
            // speed.
            Velocity = (GetUpdatedLocation() - OldLocation) * (1.0 / TimeTick);
            MaintainHorizontalGroundVelocity();
        }
        EndWalkingIteration(TimeTick, OldLocation);
        // If the sub-step got nowhere, the next would start from the same place, so the rest of
        // the time is dropped.
        if (GetUpdatedLocation() == OldLocation)
        {
            RemainingTime = 0.0f;
            break;
        }
    }
    if (IsMovingOnGround())
    {
        MaintainHorizontalGroundVelocity();
    }
}

void UCharacterMovementComponent::MaintainHorizontalGroundVelocity()
{
    if (UpPart(Velocity) == 0.0)
    {
        return;
    }
    // For (300, 0, 400) the first choice keeps the horizontal part, (300, 0, 0), and the second
    // keeps the whole speed and turns it level, (500, 0, 0).
    Velocity = bMaintainHorizontalGroundVelocity ? Planar(Velocity) : Planar(Velocity).GetSafeNormal() * Velocity.Size();
}

void UCharacterMovementComponent::RevertMove(const FVector& OldLocation, UPrimitiveComponent* OldBase, const FFindFloorResult& OldFloor, bool bFailMove)
{
    PutUpdatedComponentBack(OldLocation, nullptr);
    bJustTeleported = false;
    // Without an old base the newly found floor stays current, since there is no earlier support
    // to return to.
    if (OldBase)
    {
        CurrentFloor = OldFloor;
    }
    SetBase(OldBase);
    // A failed move also stops the character. The ledge retry passes false, because it sets a new
    // velocity itself.
    if (bFailMove)
    {
        Velocity = FVector();
        Acceleration = FVector();
    }
}

void UCharacterMovementComponent::MoveAlongFloor(const FVector& InVelocity, float DeltaSeconds, FStepDownResult* OutStepDownResult)
{
    if (!IsFloorWalkableForMovement(CurrentFloor))
    {
        return;
    }
    const FVector Delta = Planar(InVelocity) * double(DeltaSeconds);
    const FQuat Rotation = GetUpdatedQuat();
    FHitResult Hit;
    // The move is planned level and then tilted onto the ramp. Moving level up a slope would run
    // into it, and moving level down would leave the ground.
    FVector RampVector = ComputeGroundMovementDelta(Delta, CurrentFloor.HitResult, CurrentFloor.bLineTrace);
    SafeMoveUpdatedComponent(RampVector, Rotation, true, Hit);
    float LastMoveTimeSlice = DeltaSeconds;
    // The move could not start because the capsule is inside something: report it and try the
    // whole level delta along that surface.
    if (Hit.bStartPenetrating)
    {
        HandleImpact(Hit);
        SlideAlongSurface(Delta, 1.0f, Hit.Normal, Hit, true);
        return;
    }
    if (!Hit.IsValidBlockingHit())
    {
        return;
    }
    // The share of the move already made, which later parts must not repeat. A first hit at 0.4
    // leaves 0.6; if the ramp then stops the rest halfway, the share is 0.4 + 0.5 * 0.6 = 0.7, and
    // the step-up gets the remaining 0.3.
    float PercentTimeApplied = float(Hit.Time);
    if (Hit.Time > 0.0 && UpPart(Hit.Normal) > FMath::KindaSmallNumber && IsWalkable(Hit))
    {
        // Onto another walkable ramp: the rest of the move follows it.
        const float InitialPercentRemaining = 1.0f - PercentTimeApplied;
        RampVector = ComputeGroundMovementDelta(Delta * double(InitialPercentRemaining), Hit, false);
        LastMoveTimeSlice *= InitialPercentRemaining;
        SafeMoveUpdatedComponent(RampVector, Rotation, true, Hit);
        PercentTimeApplied = std::clamp(PercentTimeApplied + float(Hit.Time) * InitialPercentRemaining, 0.0f, 1.0f);
    }
    if (!Hit.IsValidBlockingHit())
    {
        return;
    }
    const UPrimitiveComponent* Base = GetMovementBase();
    // The second test covers an actor made of several components: whatever belongs to the actor
    // being stood on is also tried as a step, though StepUp still makes its own checks.
    if (CanStepUp(Hit) || (Base && Hit.GetActor() && Hit.GetActor() == Base->GetOwner()))
    {
        // StepUp fills the floor result when it succeeds. When it fails it has put the character
        // back, and the obstacle is treated as a wall to slide along.
        if (!StepUp(GetGravityDirection(), Delta * double(1.0f - PercentTimeApplied), Hit, OutStepDownResult))
        {
            HandleImpact(Hit, LastMoveTimeSlice, RampVector);
            SlideAlongSurface(Delta, 1.0f - PercentTimeApplied, Hit.Normal, Hit, true);
        }
    }
    else if (Hit.GetComponent() && !Hit.GetComponent()->CanCharacterStepUp(CharacterOwner))
    {
        HandleImpact(Hit, LastMoveTimeSlice, RampVector);
        SlideAlongSurface(Delta, 1.0f - PercentTimeApplied, Hit.Normal, Hit, true);
    }
}

FVector UCharacterMovementComponent::ComputeGroundMovementDelta(const FVector& Delta, const FHitResult& RampHit, bool bHitFromLineTrace) const
{
    const FVector FloorNormal = RampHit.ImpactNormal;
    const double FloorUp = UpPart(FloorNormal);
    // Level ground, steep surfaces and floors known from the line trace leave the delta level. The
    // line's normal is from under the centre and need not be the slope that the capsule touches.
    if (FloorUp < 1.0 - FMath::KindaSmallNumber && FloorUp > FMath::KindaSmallNumber && UpPart(RampHit.Normal) > FMath::KindaSmallNumber &&
        !bHitFromLineTrace && IsWalkable(RampHit))
    {
        // Lift (or lower) the planar delta onto the ramp's plane.
        const FVector RampMovement = Delta + Up() * (-FloorNormal.Dot(Delta) / FloorUp);
        // With the normal (-0.6, 0, 0.8) a delta of (8, 0, 0) is lifted by 4.8 / 0.8 = 6 to (8, 0,
        // 6). That keeps the horizontal speed but covers 10; the other choice shortens it to
        // length 8, (6.4, 0, 4.8).
        return bMaintainHorizontalGroundVelocity ? RampMovement : RampMovement.GetSafeNormal() * Delta.Size();
    }
    return Delta;
}

// --- velocity ---------------------------------------------------------------------------------------------------

float UCharacterMovementComponent::GetMaxSpeed() const
{
    switch (MovementMode)
    {
    case EMovementMode::MOVE_Walking:
    case EMovementMode::MOVE_NavWalking:
        return IsCrouching() ? MaxWalkSpeedCrouched : MaxWalkSpeed;
    case EMovementMode::MOVE_Falling:
        // Crouching does not lower the limit in the air, unlike on the ground.
        return MaxWalkSpeed;
    case EMovementMode::MOVE_Swimming:
        return MaxSwimSpeed;
    case EMovementMode::MOVE_Flying:
        return MaxFlySpeed;
    case EMovementMode::MOVE_Custom:
        return MaxCustomMovementSpeed;
    case EMovementMode::MOVE_None:
        break;
    }
    return 0.0f;
}

float UCharacterMovementComponent::GetMaxBrakingDeceleration() const
{
    switch (MovementMode)
    {
    case EMovementMode::MOVE_Walking:
    case EMovementMode::MOVE_NavWalking:
        return BrakingDecelerationWalking;
    case EMovementMode::MOVE_Falling:
        return BrakingDecelerationFalling;
    case EMovementMode::MOVE_Swimming:
        return BrakingDecelerationSwimming;
    case EMovementMode::MOVE_Flying:
        return BrakingDecelerationFlying;
    case EMovementMode::MOVE_Custom:
    case EMovementMode::MOVE_None:
        break;
    }
    return 0.0f;
}

float UCharacterMovementComponent::GetGravityZ() const { return UPawnMovementComponent::GetGravityZ() * GravityScale; }

void UCharacterMovementComponent::CalcVelocity(float DeltaTime, float Friction, bool bFluid, float BrakingDeceleration)
{
    // Motion from animation sets the velocity itself, so input, friction and braking stay out of
    // it.
    if (!HasValidUpdatedComponent() || HasAnimRootMotion() || DeltaTime < MIN_TICK_TIME)
    {
        return;
    }
    Friction = std::max(0.0f, Friction);
    const float MaxAccel = GetMaxAcceleration();
    float MaxSpeed = GetMaxSpeed();

    FVector RequestedAcceleration;
    float RequestedSpeed = 0.0f;
    // This call has side effects: it may turn, brake or set Velocity. It therefore has to come
    // before the test against the maximum speed below.
    const bool bZeroRequestedAcceleration =
        !ApplyRequestedMove(DeltaTime, MaxAccel, MaxSpeed, Friction, BrakingDeceleration, RequestedAcceleration, RequestedSpeed) || RequestedAcceleration.IsZero();
    const bool bZeroAcceleration = Acceleration.IsZero();
    const bool bVelocityOverMax = Velocity.SizeSquared() > double(MaxSpeed) * double(MaxSpeed);

    if ((bZeroAcceleration && bZeroRequestedAcceleration) || bVelocityOverMax)
    {
        const FVector OldVelocity = Velocity;
        // Braking applies when nothing pushes the character, and also while it is too fast, even
        // with input held.
        ApplyVelocityBraking(DeltaTime, bUseSeparateBrakingFriction ? BrakingFriction : Friction, BrakingDeceleration);
        // Braking never takes a character that was over its top speed, and still pushes that way, below it.
        if (bVelocityOverMax && Velocity.SizeSquared() < double(MaxSpeed) * double(MaxSpeed) && Acceleration.Dot(OldVelocity) > 0.0)
        {
            // At a maximum of 600, a character at 620 that one step would brake to 590 is set to
            // 600, so it does not dip below the speed its input asks for.
            Velocity = OldVelocity.GetSafeNormal() * double(MaxSpeed);
        }
    }
    else if (!bZeroAcceleration)
    {
        // Friction turns the velocity toward the input.
        const FVector AccelDir = Acceleration.GetSafeNormal();
        const double Speed = Velocity.Size();
        // Moves the velocity part of the way to the same speed along the input. With friction 8
        // and 0.05 s the part is 0.4: (0, 500, 0) with input along X becomes (200, 300, 0), so
        // sharp turns cost speed until the acceleration below makes it up.
        Velocity = Velocity - (Velocity - AccelDir * Speed) * std::min(double(DeltaTime * Friction), 1.0);
    }
    if (bFluid)
    {
        // The fluid slows the character whether or not there is input; the cap at 1 stops it at
        // zero instead of reversing it.
        Velocity = Velocity * (1.0 - std::min(double(Friction * DeltaTime), 1.0));
    }
    if (!bZeroAcceleration)
    {
        const double MaxInputSpeed = double(MaxSpeed) * std::max(double(AnalogInputModifier), 0.0);
        // A character already faster than its input allows keeps its current speed as the limit.
        // With a maximum of 600 and half input the limit is 300, but at 450 it is 450: input can
        // turn the character without speeding it up or stopping it abruptly.
        const double NewMaxInputSpeed = Velocity.SizeSquared() > MaxInputSpeed * MaxInputSpeed ? Velocity.Size() : MaxInputSpeed;
        Velocity = ClampedToMaxSize(Velocity + Acceleration * double(DeltaTime), NewMaxInputSpeed);
    }
    if (!bZeroRequestedAcceleration)
    {
        // The same rule for path following's request, with the requested speed as the limit.
        const double NewMaxRequestedSpeed = Velocity.SizeSquared() > double(RequestedSpeed) * RequestedSpeed ? Velocity.Size() : double(RequestedSpeed);
        Velocity = ClampedToMaxSize(Velocity + RequestedAcceleration * double(DeltaTime), NewMaxRequestedSpeed);
    }
}

void UCharacterMovementComponent::ApplyVelocityBraking(float DeltaTime, float Friction, float BrakingDeceleration)
{
    if (Velocity.IsZero() || !HasValidUpdatedComponent() || HasAnimRootMotion() || DeltaTime < MIN_TICK_TIME)
    {
        return;
    }
    Friction = std::max(0.0f, Friction * std::max(0.0f, BrakingFrictionFactor));
    BrakingDeceleration = std::max(0.0f, BrakingDeceleration);
    const bool bZeroFriction = Friction == 0.0f;
    const bool bZeroBraking = BrakingDeceleration == 0.0f;
    // With neither friction nor deceleration there is nothing to slow the character, and it keeps
    // its velocity exactly.
    if (bZeroFriction && bZeroBraking)
    {
        return;
    }
    const FVector OldVelocity = Velocity;
    // Sub-steps keep friction stable at low frame rates.
    const float MaxTimeStep = std::clamp(BrakingSubStepTime, 1.0f / 75.0f, 1.0f / 20.0f);
    // Fixed to the direction at the start, so the deceleration pulls along one line through all
    // sub-steps.
    const FVector RevAccel = bZeroBraking ? FVector() : Velocity.GetSafeNormal() * double(-BrakingDeceleration);
    float RemainingTime = DeltaTime;
    while (RemainingTime >= MIN_TICK_TIME)
    {
        // With a limit of 0.03, a step of 0.1 is split into 0.03, 0.03, 0.02 and 0.02. Without
        // friction the slowing is linear in time, so one step gives the same result as many.
        const float Dt = RemainingTime > MaxTimeStep && !bZeroFriction ? std::min(MaxTimeStep, RemainingTime * 0.5f) : RemainingTime;
        RemainingTime -= Dt;
        Velocity = Velocity + (Velocity * double(-Friction) + RevAccel) * double(Dt);
        // Braking never reverses the velocity.
        if (Velocity.Dot(OldVelocity) <= 0.0)
        {
            Velocity = FVector();
            return;
        }
    }
    // Friction alone approaches zero without reaching it, so the smallest speeds are cut off. With
    // a deceleration set, the cut comes earlier, at BRAKE_TO_STOP_VELOCITY.
    if (Velocity.SizeSquared() <= FMath::KindaSmallNumber || (!bZeroBraking && Velocity.SizeSquared() <= double(BRAKE_TO_STOP_VELOCITY) * BRAKE_TO_STOP_VELOCITY))
    {
        Velocity = FVector();
    }
}

void UCharacterMovementComponent::RequestDirectMove(const FVector& MoveVelocity, bool bForceMaxSpeed)
{
    // A request too small to mean anything is ignored and leaves an earlier request of this step
    // standing. PerformMovement drops the request at its end, so the caller has to repeat it every
    // step.
    if (MoveVelocity.SizeSquared() < FMath::KindaSmallNumber)
    {
        return;
    }
    RequestedVelocity = MoveVelocity;
    bHasRequestedVelocity = true;
    bRequestedMoveWithMaxSpeed = bForceMaxSpeed;
    if (IsMovingOnGround())
    {
        RequestedVelocity = Planar(RequestedVelocity);
    }
}

FVector UCharacterMovementComponent::GetActorFeetLocation() const
{
    float Radius = 0.0f;
    float HalfHeight = 0.0f;
    GetCapsuleSize(Radius, HalfHeight);
    return GetUpdatedLocation() - Up() * double(HalfHeight);
}

float UCharacterMovementComponent::GetPathFollowingBrakingDistance(float MaxSpeed) const
{
    if (bUseFixedBrakingDistanceForPaths)
    {
        return FixedPathBrakingDistance;
    }
    const float Deceleration = std::abs(GetMaxBrakingDeceleration());
    // The distance to stop from v at deceleration a is v * v / (2 * a): 600 at 2000 gives 90 cm.
    // Without deceleration that would divide by zero, so the distance of one second's travel is
    // used.
    return Deceleration < KindaSmall ? MaxSpeed : MaxSpeed * MaxSpeed / (2.0f * Deceleration);
}

void UCharacterMovementComponent::StopActiveMovement()
{
    bHasRequestedVelocity = false;
    RequestedVelocity = FVector();
}

bool UCharacterMovementComponent::ApplyRequestedMove(float DeltaTime, float MaxAccel, float MaxSpeed, float Friction, float BrakingDeceleration,
                                                     FVector& OutAcceleration, float& OutRequestedSpeed)
{
    if (!bHasRequestedVelocity)
    {
        return false;
    }
    const double RequestedSpeedSquared = RequestedVelocity.SizeSquared();
    if (RequestedSpeedSquared < FMath::KindaSmallNumber)
    {
        return false;
    }
    const double AskedSpeed = std::sqrt(RequestedSpeedSquared);
    const FVector MoveDir = RequestedVelocity * (1.0 / AskedSpeed);
    // The request's own length is its speed, limited to the maximum; the flag asks for the maximum
    // whatever the length.
    const double Speed = bRequestedMoveWithMaxSpeed ? double(MaxSpeed) : std::min(double(MaxSpeed), AskedSpeed);
    OutRequestedSpeed = float(Speed);
    OutAcceleration = FVector();
    if (!bRequestedMoveUseAcceleration)
    {
        // Without acceleration the requested velocity is reached at once, and OutAcceleration
        // stays zero.
        Velocity = MoveDir * Speed;
        return true;
    }
    // Taken before the turn below, which can shorten the velocity; the choice between speeding up
    // and braking goes by the speed the character came with.
    const double CurrentSpeedSquared = Velocity.SizeSquared();
    // Turn toward the requested direction as input would.
    Velocity = Velocity - (Velocity - MoveDir * std::sqrt(CurrentSpeedSquared)) * std::min(double(DeltaTime * Friction), 1.0);
    // The 1.01 buffers keep a character at the requested speed from flipping between speeding up and braking.
    if (CurrentSpeedSquared < FMath::Square(Speed * 1.01))
    {
        OutAcceleration = MoveDir * double(MaxAccel);
    }
    else if (CurrentSpeedSquared > FMath::Square(Speed * 1.01))
    {
        ApplyVelocityBraking(DeltaTime, Friction, BrakingDeceleration);
        // At a requested speed of 300, the character speeds up while below 303 and brakes above
        // it, and braking stops at 300.
        if (Velocity.SizeSquared() < Speed * Speed)
        {
            Velocity = MoveDir * Speed;
        }
    }
    return true;
}

FVector UCharacterMovementComponent::GetFallingLateralAcceleration(float DeltaTime) const
{
    FVector FallAcceleration = Planar(Acceleration);
    if (!HasAnimRootMotion() && FallAcceleration.SizeSquared() > 0.0)
    {
        // Input is weakened by the air control: 2000 at a control of 0.05 pushes with 100 cm/s².
        // Under animation root motion the input is passed on unscaled.
        FallAcceleration = ClampedToMaxSize(FallAcceleration * double(GetAirControl(DeltaTime, AirControl, FallAcceleration)), GetMaxAcceleration());
    }
    return FallAcceleration;
}

float UCharacterMovementComponent::GetAirControl(float, float TickAirControl, const FVector&) const
{
    // Slow characters get more control, so a standing jump can still be steered.
    if (TickAirControl != 0.0f && AirControlBoostMultiplier > 0.0f &&
        Planar(Velocity).SizeSquared() < double(AirControlBoostVelocityThreshold) * AirControlBoostVelocityThreshold)
    {
        // A control of 0.05 with a multiplier of 2 becomes 0.1 while the horizontal speed is under
        // the threshold. The result stops at 1, and a control of 0 stays 0, so steering that is
        // switched off is not brought back.
        TickAirControl = std::min(1.0f, AirControlBoostMultiplier * TickAirControl);
    }
    return TickAirControl;
}

// --- forces -----------------------------------------------------------------------------------------------------

void UCharacterMovementComponent::AddImpulse(const FVector& Impulse, bool bVelocityChange)
{
    // At a mass of 100 an impulse of 50000 changes the velocity by 500 cm/s; with bVelocityChange
    // the value is that change already. Calls add up until the next step applies them.
    PendingImpulseToApply += bVelocityChange ? Impulse : Impulse * (1.0 / CharacterMass);
}

// Kept as an acceleration; ApplyAccumulatedForces multiplies it by the step's time, so a steady
// force has to be added again for every step.
void UCharacterMovementComponent::AddForce(const FVector& Force) { PendingForceToApply += Force * (1.0 / CharacterMass); }

void UCharacterMovementComponent::ApplyAccumulatedForces(float DeltaTime)
{
    if (PendingImpulseToApply.IsZero() && PendingForceToApply.IsZero())
    {
        return;
    }
    // A push that lifts the character off the ground against gravity makes it fall.
    const FVector Change = PendingImpulseToApply + PendingForceToApply * double(DeltaTime);
    // With gravity at -980 and a step of 0.05 s, gravity takes 49 cm/s. An upward change of 40
    // leaves the character on the ground, where walking drops the vertical part; 60 makes it fall.
    if (IsMovingOnGround() && UpPart(Change + GetGravity() * double(DeltaTime)) > FMath::SmallNumber)
    {
        SetMovementMode(EMovementMode::MOVE_Falling);
    }
    Velocity += Change;
    bForceNextFloorCheck = true;
}

bool UCharacterMovementComponent::HandlePendingLaunch()
{
    // A zero launch velocity stands for no launch, so a launch cannot be used to bring the
    // character to a halt.
    if (PendingLaunchVelocity.IsZero() || !HasValidUpdatedComponent())
    {
        return false;
    }
    // Replaces the velocity, including what this step's forces added. LaunchCharacter has already
    // worked in the old velocity where it was to be kept.
    Velocity = PendingLaunchVelocity;
    SetMovementMode(EMovementMode::MOVE_Falling);
    PendingLaunchVelocity = FVector();
    bForceNextFloorCheck = true;
    return true;
}

void UCharacterMovementComponent::ClearAccumulatedForces()
{
    PendingImpulseToApply = FVector();
    PendingForceToApply = FVector();
    PendingLaunchVelocity = FVector();
}

// --- floor ------------------------------------------------------------------------------------------------------

bool UCharacterMovementComponent::IsWalkable(const FHitResult& Hit) const
{
    if (!Hit.IsValidBlockingHit())
    {
        return false;
    }
    const double NormalUp = UpPart(Hit.ImpactNormal);
    // Walls and ceilings are ruled out first, so that a component's own slope setting cannot make
    // them walkable.
    if (NormalUp < FMath::KindaSmallNumber)
    {
        return false;
    }
    float TestWalkableZ = WalkableFloorZ;
    if (const UPrimitiveComponent* Component = Hit.GetComponent())
    {
        // The surface may change the limit for itself, so the same slope can be walkable on one
        // component and not on another.
        TestWalkableZ = Component->GetWalkableSlopeOverride().ModifyWalkableFloorZ(TestWalkableZ);
    }
    return NormalUp >= TestWalkableZ;
}

bool UCharacterMovementComponent::IsWithinEdgeTolerance(const FVector& CapsuleLocation, const FVector& TestImpactPoint, float CapsuleRadius) const
{
    const double DistFromCenterSq = Planar(TestImpactPoint - CapsuleLocation).SizeSquared();
    // Contacts at the outer rim are refused: there the capsule touches the side of an edge rather
    // than standing on it. The lower bound leaves a very thin capsule a small area in which
    // contacts still count.
    const double ReducedRadius = std::max(double(SWEEP_EDGE_REJECT_DISTANCE) + FMath::KindaSmallNumber, double(CapsuleRadius) - SWEEP_EDGE_REJECT_DISTANCE);
    return DistFromCenterSq < ReducedRadius * ReducedRadius;
}

void UCharacterMovementComponent::FindFloor(const FVector& CapsuleLocation, FFindFloorResult& OutFloorResult, bool, const FHitResult* DownwardSweepResult)
{
    // Without query collision no sweep could find anything, so the result is no floor.
    if (!HasValidUpdatedComponent() || !UpdatedPrimitive || !CollisionEnabledHasQuery(UpdatedPrimitive->GetCollisionEnabled()))
    {
        OutFloorResult.Clear();
        return;
    }
    // On the ground the search reaches a step's height down (to follow stairs); in the air just the floor band.
    const float HeightCheckAdjust = IsMovingOnGround() ? MAX_FLOOR_DIST + KindaSmall : -MAX_FLOOR_DIST;
    // With a MaxStepHeight of 45 the reach is 45 plus a little over MAX_FLOOR_DIST on the ground
    // and 45 less MAX_FLOOR_DIST otherwise. A small step height still leaves MAX_FLOOR_DIST.
    const float FloorSweepTraceDist = std::max(MAX_FLOOR_DIST, MaxStepHeight + HeightCheckAdjust);
    // Our bases have no mobility to prove them static, so the floor is always searched again.
    bForceNextFloorCheck = false;
    float PawnRadius = 0.0f, PawnHalfHeight = 0.0f;
    GetCapsuleSize(PawnRadius, PawnHalfHeight);
    ComputeFloorDist(CapsuleLocation, FloorSweepTraceDist, FloorSweepTraceDist, OutFloorResult, PawnRadius, DownwardSweepResult);
}

void UCharacterMovementComponent::ComputeFloorDist(const FVector& CapsuleLocation, float LineDistance, float SweepDistance, FFindFloorResult& OutFloorResult,
                                                   float SweepRadius, const FHitResult* DownwardSweepResult) const
{
    // The answers are tried in order: a downward sweep the caller already has, a capsule sweep,
    // then a line from the centre. A floor that is blocking but not walkable means that something
    // is below which the character may not stand on.
    OutFloorResult.Clear();
    float PawnRadius = 0.0f, PawnHalfHeight = 0.0f;
    GetCapsuleSize(PawnRadius, PawnHalfHeight);
    const UWorld* World = GetWorld();
    if (!World || !UpdatedPrimitive)
    {
        return;
    }
    bool bSkipSweep = false;
    if (DownwardSweepResult && DownwardSweepResult->IsValidBlockingHit())
    {
        // A sweep straight down that was just made answers for the capsule sweep.
        const FVector Traced = DownwardSweepResult->TraceStart - DownwardSweepResult->TraceEnd;
        // The given sweep is used only if it went straight along gravity and its contact is not on
        // the capsule's rim. If it found an unwalkable surface, the line trace below still gets
        // its say.
        if (UpPart(Traced) > 0.0 && Planar(Traced).SizeSquared() <= FMath::KindaSmallNumber &&
            IsWithinEdgeTolerance(DownwardSweepResult->Location, DownwardSweepResult->ImpactPoint, PawnRadius))
        {
            bSkipSweep = true;
            const bool bIsWalkable = IsWalkable(*DownwardSweepResult);
            OutFloorResult.SetFromSweep(*DownwardSweepResult, float(UpPart(CapsuleLocation - DownwardSweepResult->Location)), bIsWalkable);
            if (bIsWalkable)
            {
                return;
            }
        }
    }
    if (SweepDistance < LineDistance)
    {
        return;
    }
    const ECollisionChannel Channel = UpdatedPrimitive->GetCollisionObjectType();
    FCollisionQueryParams Params = MakeQueryParams("ComputeFloorDist");
    const FCollisionResponseParams Responses = MakeResponseParams();
    const FQuat Rotation = GetGravityToWorldTransform();
    const FVector Down = GetGravityDirection();
    // How far below zero a distance may go when the capsule is sunk into the floor. It limits how
    // far AdjustFloorHeight lifts the character at once.
    const double MaxPenetrationAdjust = std::max(double(MAX_FLOOR_DIST), double(PawnRadius));

    if (!bSkipSweep && SweepDistance > 0.0f && SweepRadius > 0.0f)
    {
        // A shorter capsule, so that a floor the full one already touches is still found below it.
        constexpr float ShrinkScale = 0.9f;
        constexpr float ShrinkScaleOverlap = 0.1f;
        // Radius 34 and half height 88 give 54 * 0.1 = 5.4: the capsule is swept with half height
        // 82.6 and goes 5.4 further to reach as deep as the full one.
        float ShrinkHeight = (PawnHalfHeight - PawnRadius) * (1.0f - ShrinkScale);
        float TraceDist = SweepDistance + ShrinkHeight;
        FCollisionShape Capsule = FCollisionShape::MakeCapsule(SweepRadius, PawnHalfHeight - ShrinkHeight);
        const float ThinnerRadius = std::max(0.0f, SweepRadius - SWEEP_EDGE_REJECT_DISTANCE - KindaSmall);
        // A first sweep that starts inside something is only the cue for the thinner one, which answers instead.
        Params.bFindPenetrationDepth = ThinnerRadius <= KindaSmall;
        FHitResult Hit;
        bool bBlockingHit = World->SweepSingleByChannel(Hit, CapsuleLocation, CapsuleLocation + Down * double(TraceDist), Rotation, Channel, Capsule, Params, Responses);
        Params.bFindPenetrationDepth = true;
        if (bBlockingHit && (Hit.bStartPenetrating || !IsWithinEdgeTolerance(CapsuleLocation, Hit.ImpactPoint, Capsule.Radius)))
        {
            // Inside something or on an edge: a thinner and much shorter capsule looks again.
            Capsule.Radius = ThinnerRadius;
            if (Capsule.Radius > KindaSmall)
            {
                // For the same capsule this takes off 54 * 0.9 = 48.6 and leaves a half height of
                // 39.4. Being narrower too, it slips past the wall or edge that disturbed the
                // first sweep.
                ShrinkHeight = (PawnHalfHeight - PawnRadius) * (1.0f - ShrinkScaleOverlap);
                TraceDist = SweepDistance + ShrinkHeight;
                Capsule.HalfHeight = std::max(PawnHalfHeight - ShrinkHeight, Capsule.Radius);
                Hit = FHitResult();
                bBlockingHit = World->SweepSingleByChannel(Hit, CapsuleLocation, CapsuleLocation + Down * double(TraceDist), Rotation, Channel, Capsule, Params, Responses);
            }
        }
        if (bBlockingHit)
        {
            // The shortening is taken off again to give the distance of the full capsule. A sweep
            // of 50 that stops after 7.4 with 5.4 shortened means a gap of 2; a negative result
            // means the full capsule reaches into the floor.
            const float SweepResult = float(std::max(-MaxPenetrationAdjust, Hit.Time * TraceDist - ShrinkHeight));
            // Stored as not walkable first, so that a steep or too distant surface still leaves
            // its hit for the line trace and the callers.
            OutFloorResult.SetFromSweep(Hit, SweepResult, false);
            if (Hit.IsValidBlockingHit() && IsWalkable(Hit) && SweepResult <= SweepDistance)
            {
                OutFloorResult.bWalkableFloor = true;
                return;
            }
        }
    }
    // Nothing under the capsule at all: no line trace either.
    if (!OutFloorResult.bBlockingHit && !OutFloorResult.HitResult.bStartPenetrating)
    {
        // The whole reach is free, so the floor is reported as that far away, with no blocking
        // hit.
        OutFloorResult.FloorDist = SweepDistance;
        return;
    }
    if (LineDistance > 0.0f)
    {
        // The line starts at the capsule's centre, so its half height is taken off: a hit 90 below
        // the centre of a capsule of half height 88 is a floor 2 away.
        const double ShrinkHeight = PawnHalfHeight;
        const double TraceDist = LineDistance + ShrinkHeight;
        Params.TraceTag = FName("FloorLineTrace");
        // A line that starts inside something finds no floor (Time 0): only where it is blocked counts.
        Params.bFindPenetrationDepth = false;
        FHitResult Hit;
        const bool bBlockingHit = World->LineTraceSingleByChannel(Hit, CapsuleLocation, CapsuleLocation + Down * TraceDist, Channel, Params, Responses);
        if (bBlockingHit && Hit.Time > 0.0)
        {
            const float LineResult = float(std::max(-MaxPenetrationAdjust, Hit.Time * TraceDist - ShrinkHeight));
            OutFloorResult.bBlockingHit = true;
            if (LineResult <= LineDistance && IsWalkable(Hit))
            {
                // FloorDist keeps the sweep's distance and LineDist gets the line's, and
                // AdjustFloorHeight needs both to decide whether to move.
                OutFloorResult.SetFromLineTrace(Hit, OutFloorResult.FloorDist, LineResult, true);
                return;
            }
        }
    }
    OutFloorResult.bWalkableFloor = false;
}

void UCharacterMovementComponent::AdjustFloorHeight()
{
    // A floor that only a subclass's rule lets the character walk on may not be under it at all.
    if (!IsFloorWalkableForMovement(CurrentFloor) || !CurrentFloor.bBlockingHit)
    {
        return;
    }
    float OldFloorDist = CurrentFloor.FloorDist;
    if (CurrentFloor.bLineTrace)
    {
        // The sweep was too close but the line says there is room: leave it.
        if (OldFloorDist < MIN_FLOOR_DIST && CurrentFloor.LineDist >= MIN_FLOOR_DIST)
        {
            return;
        }
        OldFloorDist = CurrentFloor.LineDist;
    }
    // Small differences inside the band are left alone, or the character would be nudged up and
    // down on every step.
    if (OldFloorDist >= MIN_FLOOR_DIST && OldFloorDist <= MAX_FLOOR_DIST)
    {
        return;
    }
    const FVector InitialLocation = GetUpdatedLocation();
    // Above zero it lifts the character, below zero it lowers it, in both cases toward the middle
    // of the band.
    const float MoveDist = AVG_FLOOR_DIST - OldFloorDist;
    FHitResult AdjustHit;
    SafeMoveUpdatedComponent(Up() * double(MoveDist), GetUpdatedQuat(), true, AdjustHit);
    if (!AdjustHit.IsValidBlockingHit())
    {
        CurrentFloor.FloorDist += MoveDist;
    }
    else if (MoveDist > 0.0f)
    {
        // Something overhead cut the lift short, so only the part really moved is added.
        CurrentFloor.FloorDist += float(UpPart(GetUpdatedLocation() - InitialLocation));
    }
    else
    {
        // Something was met on the way down. The distance is measured to it, and if it can be
        // walked on it becomes the floor.
        CurrentFloor.FloorDist = float(UpPart(GetUpdatedLocation() - AdjustHit.Location));
        if (IsWalkable(AdjustHit))
        {
            CurrentFloor.SetFromSweep(AdjustHit, CurrentFloor.FloorDist, true);
        }
    }
    // Without the horizontal rule, PhysWalking would read this correction as vertical speed; the
    // flag keeps it from deriving the velocity from the distance moved.
    bJustTeleported |= !bMaintainHorizontalGroundVelocity;
}

bool UCharacterMovementComponent::IsValidLandingSpot(const FVector& CapsuleLocation, const FHitResult& Hit) const
{
    if (!Hit.bBlockingHit)
    {
        return false;
    }
    if (!Hit.bStartPenetrating)
    {
        if (!IsWalkable(Hit))
        {
            return false;
        }
        float PawnRadius = 0.0f, PawnHalfHeight = 0.0f;
        GetCapsuleSize(PawnRadius, PawnHalfHeight);
        // A contact above the lower hemisphere is a wall slid down, not a floor.
        const double LowerHemisphereUp = UpPart(Hit.Location) - PawnHalfHeight + PawnRadius;
        if (UpPart(Hit.ImpactPoint) >= LowerHemisphereUp)
        {
            return false;
        }
        if (!IsWithinEdgeTolerance(Hit.Location, Hit.ImpactPoint, PawnRadius))
        {
            return false;
        }
    }
    else if (UpPart(Hit.Normal) < FMath::KindaSmallNumber)
    {
        return false;
    }
    FFindFloorResult FloorResult;
    // The hit is passed on so that a straight fall needs no new capsule sweep. FindFloor is not
    // const because it resets bForceNextFloorCheck, which is why the cast is needed here.
    const_cast<UCharacterMovementComponent*>(this)->FindFloor(CapsuleLocation, FloorResult, false, &Hit);
    return FloorResult.IsWalkableFloor();
}

bool UCharacterMovementComponent::ShouldCheckForValidLandingSpot(float, const FVector&, const FHitResult& Hit) const
{
    // The capsule's side met an edge whose surface may still hold it: worth a floor search.
    if (UpPart(Hit.Normal) > FMath::KindaSmallNumber && !Hit.Normal.Equals(Hit.ImpactNormal))
    {
        float PawnRadius = 0.0f, PawnHalfHeight = 0.0f;
        GetCapsuleSize(PawnRadius, PawnHalfHeight);
        return IsWithinEdgeTolerance(GetUpdatedLocation(), Hit.ImpactPoint, PawnRadius);
    }
    return false;
}

void UCharacterMovementComponent::SetBase(UPrimitiveComponent* NewBase)
{
    MovementBase = NewBase;
    // The base's pose is taken at once, so that movement from before the character stepped on it
    // is not passed on. A null base leaves the old pose, which UpdateBasedMovement does not read
    // without a base.
    if (NewBase)
    {
        OldBaseLocation = NewBase->GetComponentLocation();
        OldBaseQuat = NewBase->GetComponentQuat();
    }
}

void UCharacterMovementComponent::UpdateBasedMovement()
{
    UPrimitiveComponent* Base = MovementBase.Get();
    if (!Base || !IsMovingOnGround())
    {
        return;
    }
    const FVector NewBaseLocation = Base->GetComponentLocation();
    const FQuat NewBaseQuat = Base->GetComponentQuat();
    if (NewBaseLocation.Equals(OldBaseLocation) && NewBaseQuat.Equals(OldBaseQuat))
    {
        return;
    }
    // Keep the character where it stood on the base, turning with the base's turn about gravity.
    const FVector Location = GetUpdatedLocation();
    // The place in the base's own frame as it was, then put back into the world with the new pose.
    // Standing 100 along X from a base that turns by 90 degrees in yaw, the character ends 100
    // along Y.
    const FVector Local = OldBaseQuat.UnrotateVector(Location - OldBaseLocation);
    const FVector NewLocation = NewBaseLocation + NewBaseQuat.RotateVector(Local);
    FRotator Rotation = GetUpdatedQuat().Rotator();
    // Only the yaw is passed on, so a base that tilts does not tilt the character standing on it.
    Rotation.Yaw += NewBaseQuat.Rotator().Yaw - OldBaseQuat.Rotator().Yaw;
    // Stored before the move: if a wall stops the carried character, the missing part is not made
    // up on the next step.
    OldBaseLocation = NewBaseLocation;
    OldBaseQuat = NewBaseQuat;
    FHitResult Hit;
    // The base itself must not stop the carried move.
    UpdatedPrimitive->IgnoreComponentWhenMoving(Base, true);
    MoveUpdatedComponent(NewLocation - Location, Rotation.Quaternion(), true, &Hit);
    UpdatedPrimitive->IgnoreComponentWhenMoving(Base, false);
}

// --- collision routines -----------------------------------------------------------------------------------------

FVector UCharacterMovementComponent::GetPenetrationAdjustment(const FHitResult& Hit) const { return UPawnMovementComponent::GetPenetrationAdjustment(Hit); }

bool UCharacterMovementComponent::ResolvePenetration(const FVector& Adjustment, const FHitResult& Hit, const FQuat& NewRotation)
{
    const bool bMoved = UPawnMovementComponent::ResolvePenetration(Adjustment, Hit, NewRotation);
    // The character was pushed to another place, so its known floor may no longer be under it.
    if (bMoved)
    {
        bForceNextFloorCheck = true;
    }
    return bMoved;
}

float UCharacterMovementComponent::SlideAlongSurface(const FVector& Delta, float Time, const FVector& InNormal, FHitResult& Hit, bool bHandleImpact)
{
    if (!Hit.bBlockingHit)
    {
        return 0.0f;
    }
    FVector Normal = InNormal;
    if (IsMovingOnGround())
    {
        if (UpPart(Normal) > 0.0)
        {
            // An unwalkable slope is a wall: slide along it, never up it.
            if (!IsWalkable(Hit))
            {
                Normal = Planar(Normal).GetSafeNormal();
            }
        }
        else if (UpPart(Normal) < -FMath::KindaSmallNumber && CurrentFloor.FloorDist < MIN_FLOOR_DIST && CurrentFloor.bBlockingHit)
        {
            // A ceiling pressing down while standing close to the floor: never push into the floor.
            const FVector FloorNormal = CurrentFloor.HitResult.Normal;
            // Between a sloping floor ahead and a ceiling above, the floor's normal is used for
            // the slide, so that the character is led sideways along the slope instead of being
            // wedged in.
            const bool bFloorOpposedToMovement = Delta.Dot(FloorNormal) < 0.0 && UpPart(FloorNormal) < 1.0 - 1e-5;
            if (bFloorOpposedToMovement)
            {
                Normal = FloorNormal;
            }
            Normal = Planar(Normal).GetSafeNormal();
        }
    }
    return UPawnMovementComponent::SlideAlongSurface(Delta, Time, Normal, Hit, bHandleImpact);
}

void UCharacterMovementComponent::TwoWallAdjust(FVector& Delta, const FHitResult& Hit, const FVector& OldHitNormal) const
{
    const FVector InDelta = Delta;
    UPawnMovementComponent::TwoWallAdjust(Delta, Hit, OldHitNormal);
    if (!IsMovingOnGround())
    {
        return;
    }
    const double DeltaUp = UpPart(Delta);
    if (DeltaUp > 0.0)
    {
        const double NormalUp = UpPart(Hit.Normal);
        if ((NormalUp >= WalkableFloorZ || IsWalkable(Hit)) && NormalUp > FMath::KindaSmallNumber)
        {
            // Up a walkable wall: keep the horizontal speed, never rising more than a step.
            const double Time = 1.0 - Hit.Time;
            const FVector ScaledDelta = Delta.GetSafeNormal() * (InDelta.Size() * Time);
            // The horizontal part of the original move is kept for the time left after the hit,
            // and the rise is scaled by the slope.
            Delta = (Planar(InDelta) + Up() * (UpPart(ScaledDelta) / NormalUp)) * Time;
            if (UpPart(Delta) > MaxStepHeight)
            {
                // The whole delta is shortened, not just its height, so it still follows the
                // slope: a rise of 90 at a MaxStepHeight of 45 halves it in every direction.
                Delta = Delta * (MaxStepHeight / UpPart(Delta));
            }
        }
        else
        {
            Delta = Planar(Delta);
        }
    }
    else if (DeltaUp < 0.0 && CurrentFloor.FloorDist < MIN_FLOOR_DIST && CurrentFloor.bBlockingHit)
    {
        // Close to a floor, a downward part would only push the capsule into it.
        Delta = Planar(Delta);
    }
}

FVector UCharacterMovementComponent::ComputeSlideVector(const FVector& Delta, float Time, const FVector& Normal, const FHitResult& Hit) const
{
    FVector Result = UPawnMovementComponent::ComputeSlideVector(Delta, Time, Normal, Hit);
    if (IsFalling() && UpPart(Result) > 0.0)
    {
        // A fall may not gain height by sliding up a slope faster than it was already rising.
        const double UpLimit = UpPart(Delta) * Time;
        if (UpPart(Result) - UpLimit > FMath::KindaSmallNumber)
        {
            const FVector SlideResult = Result;
            // If the slide is (6, 0, 8) and 4 is the most it may rise, it is halved to (3, 0, 4).
            // A character on its way down has a limit of zero or less and gets no rise at all.
            Result = UpLimit > 0.0 ? Result * (UpLimit / UpPart(Result)) : FVector();
            const FVector Remainder = Planar(SlideResult - Result);
            // The horizontal distance that was cut off is slid along the slope as if it were an
            // upright wall, so sideways movement is not lost with the height.
            Result += UPawnMovementComponent::ComputeSlideVector(Remainder, 1.0f, Planar(Normal).GetSafeNormal(), Hit);
        }
    }
    return Result;
}

bool UCharacterMovementComponent::CanStepUp(const FHitResult& Hit) const
{
    // A falling character does not step up; it meets the same edges through the landing checks
    // instead.
    if (!Hit.IsValidBlockingHit() || !HasValidUpdatedComponent() || MovementMode == EMovementMode::MOVE_Falling)
    {
        return false;
    }
    const UPrimitiveComponent* Component = Hit.GetComponent();
    return !Component || Component->CanCharacterStepUp(CharacterOwner);
}

bool UCharacterMovementComponent::StepUp(const FVector& GravDir, const FVector& Delta, const FHitResult& InHit, FStepDownResult* OutStepDownResult)
{
    // The step is tried for real: up, forward, then down onto the surface. A return of false means
    // that the step was not taken, and once moves have begun the failing paths first put the
    // character back, so the caller can slide from where it was.
    if (!CanStepUp(InHit) || MaxStepHeight <= 0.0f || GravDir.IsZero())
    {
        return false;
    }
    const FVector OldLocation = GetUpdatedLocation();
    const FQuat PawnRotation = GetUpdatedQuat();
    float PawnRadius = 0.0f, PawnHalfHeight = 0.0f;
    GetCapsuleSize(PawnRadius, PawnHalfHeight);
    const FVector StepUpDir = GravDir * -1.0;
    const auto Height = [&](const FVector& V) { return V.Dot(StepUpDir); };

    // Something at head height is not a step.
    const double InitialImpactUp = Height(InHit.ImpactPoint);
    // With half height 88 and radius 34, contacts more than 54 above the centre are on the upper
    // cap.
    if (InitialImpactUp > Height(OldLocation) + (PawnHalfHeight - PawnRadius))
    {
        return false;
    }
    float StepTravelUpHeight = MaxStepHeight;
    float StepTravelDownHeight = StepTravelUpHeight;
    // How far the obstacle's side leans upward, 0 for an upright one; used at the end to refuse a
    // steep side as a place to stand.
    const double StepSideUp = -InHit.ImpactNormal.Dot(GravDir);
    double PawnInitialFloorBase = Height(OldLocation) - PawnHalfHeight;
    double PawnFloorPoint = PawnInitialFloorBase;
    if (IsMovingOnGround() && IsFloorWalkableForMovement(CurrentFloor))
    {
        // Standing above the floor by the floor distance: rise that much less, and look down further.
        const float FloorDist = std::max(0.0f, CurrentFloor.GetDistanceToFloor());
        PawnInitialFloorBase -= FloorDist;
        // With a step height of 45 and a gap of 2 to the floor, the capsule rises 43, so the step
        // is measured from the floor and not from the floating feet. The way down is longer, to
        // reach the old floor level again.
        StepTravelUpHeight = std::max(StepTravelUpHeight - FloorDist, 0.0f);
        StepTravelDownHeight = MaxStepHeight + MAX_FLOOR_DIST * 2.0f;
        const bool bHitVerticalFace = !IsWithinEdgeTolerance(InHit.Location, InHit.ImpactPoint, PawnRadius);
        // The height the step is measured from: the real floor contact where it is known,
        // otherwise the feet less the floor distance.
        if (!CurrentFloor.bLineTrace && !bHitVerticalFace)
        {
            PawnFloorPoint = Height(CurrentFloor.HitResult.ImpactPoint);
        }
        else
        {
            PawnFloorPoint -= CurrentFloor.FloorDist;
        }
    }
    // A hit below the feet is the floor, not a step.
    if (InitialImpactUp <= PawnInitialFloorBase)
    {
        return false;
    }

    // Any failure below puts the character back where it was.
    const auto Revert = [&] {
        PutUpdatedComponentBack(OldLocation, &PawnRotation);
        return false;
    };
    FHitResult SweepUpHit;
    MoveUpdatedComponent(StepUpDir * double(StepTravelUpHeight), PawnRotation, true, &SweepUpHit);
    // A ceiling that merely shortens the rise is accepted; the forward move is then tried from the
    // lower height.
    if (SweepUpHit.bStartPenetrating)
    {
        return Revert();
    }
    FHitResult Hit;
    MoveUpdatedComponent(Delta, PawnRotation, true, &Hit);
    if (Hit.bBlockingHit)
    {
        if (Hit.bStartPenetrating)
        {
            return Revert();
        }
        if (SweepUpHit.bBlockingHit)
        {
            // The ceiling is reported only if the forward move is blocked as well, when it may be
            // the reason that the step was too low to clear.
            HandleImpact(SweepUpHit);
        }
        HandleImpact(Hit);
        // The impact event started a fall. True tells the walking code not to slide; it then sees
        // the falling mode and hands over the time left.
        if (IsFalling())
        {
            return true;
        }
        const double ForwardHitTime = Hit.Time;
        const float ForwardSlideAmount = SlideAlongSurface(Delta, float(1.0 - Hit.Time), Hit.Normal, Hit, true);
        if (IsFalling())
        {
            Revert();
            return false;
        }
        // Raised, the character could neither go forward nor slide, so the obstacle is a wall and
        // not a step.
        if (ForwardHitTime == 0.0 && ForwardSlideAmount == 0.0f)
        {
            return Revert();
        }
    }
    // Down onto the step.
    MoveUpdatedComponent(GravDir * double(StepTravelDownHeight), PawnRotation, true, &Hit);
    if (Hit.bStartPenetrating)
    {
        return Revert();
    }
    FStepDownResult StepDownResult;
    if (Hit.IsValidBlockingHit())
    {
        const double DeltaUp = Height(Hit.ImpactPoint) - PawnFloorPoint;
        // The capsule's round bottom can ride up on an edge, so the contact's own height is
        // checked: 50 above a floor is refused at a step height of 45.
        if (DeltaUp > double(MaxStepHeight) + STEP_HEIGHT_TOLERANCE)
        {
            return Revert();
        }
        if (!IsStepSurfaceWalkable(Hit))
        {
            // An unwalkable top facing the move, or one that leaves the character higher, is no step.
            if (Delta.Dot(Hit.ImpactNormal) < 0.0 || Height(Hit.Location) > Height(OldLocation))
            {
                return Revert();
            }
        }
        // A contact at the rim would leave the character hanging on the step's edge.
        if (!IsWithinEdgeTolerance(Hit.Location, Hit.ImpactPoint, PawnRadius))
        {
            return Revert();
        }
        if (DeltaUp > 0.0 && !CanStepUp(Hit))
        {
            return Revert();
        }
        // Walking passes a result to fill and so saves its own search afterwards; flying passes
        // none and has no use for a floor.
        if (OutStepDownResult)
        {
            // A fresh search: the down sweep rests pulled back from its contact, so its own distance would read 0.
            FindFloor(GetUpdatedLocation(), StepDownResult.FloorResult, false);
            // Ending higher on a step side with no floor under it: the side is too steep to stand on.
            if (Height(Hit.Location) > Height(OldLocation) && !StepDownResult.FloorResult.bBlockingHit && StepSideUp < MAX_STEP_SIDE_Z)
            {
                return Revert();
            }
            StepDownResult.bComputedFloor = true;
        }
    }
    if (OutStepDownResult)
    {
        *OutStepDownResult = StepDownResult;
    }
    // As in AdjustFloorHeight, the height gained by the step must not be turned into speed.
    bJustTeleported |= !bMaintainHorizontalGroundVelocity;
    return true;
}

bool UCharacterMovementComponent::CanWalkOffLedges() const
{
    // Crouching can forbid ledges separately, but it does not allow them when bCanWalkOffLedges is
    // off.
    if (!bCanWalkOffLedgesWhenCrouching && IsCrouching())
    {
        return false;
    }
    return bCanWalkOffLedges;
}

bool UCharacterMovementComponent::CheckLedgeDirection(const FVector& OldLocation, const FVector& SideStep, const FVector& GravDir) const
{
    const UWorld* World = GetWorld();
    if (!World || !UpdatedPrimitive)
    {
        return false;
    }
    const FVector SideDest = OldLocation + SideStep;
    const FCollisionQueryParams Params = MakeQueryParams("CheckLedgeDirection");
    const FCollisionResponseParams Responses = MakeResponseParams();
    const FCollisionShape Capsule = UpdatedPrimitive->GetCollisionShape();
    const ECollisionChannel Channel = UpdatedPrimitive->GetCollisionObjectType();
    const FQuat Rotation = GetUpdatedQuat();
    FHitResult Result;
    // First sideways: an unwalkable obstacle rules this side out, while a walkable ramp already
    // counts as ground. With the way free, a sweep down from there looks for ground within about a
    // step's height.
    World->SweepSingleByChannel(Result, OldLocation, SideDest, Rotation, Channel, Capsule, Params, Responses);
    if (Result.bBlockingHit && !IsWalkable(Result))
    {
        return false;
    }
    if (!Result.bBlockingHit)
    {
        World->SweepSingleByChannel(Result, SideDest, SideDest + GravDir * double(MaxStepHeight + LedgeCheckThreshold), Rotation, Channel, Capsule, Params, Responses);
    }
    return Result.Time < 1.0 && IsWalkable(Result);
}

FVector UCharacterMovementComponent::GetLedgeMove(const FVector& OldLocation, const FVector& Delta, const FFindFloorResult&) const
{
    if (!HasValidUpdatedComponent() || Delta.IsZero())
    {
        return FVector();
    }
    // At right angles to the move, across gravity: one side, then the other.
    FVector SideDir = Planar(Delta).Cross(Up());
    // The side step is as long as the horizontal part of the blocked move, so the character goes
    // along the ledge at about its own speed.
    if (CheckLedgeDirection(OldLocation, SideDir, GetGravityDirection()))
    {
        return SideDir;
    }
    SideDir = SideDir * -1.0;
    return CheckLedgeDirection(OldLocation, SideDir, GetGravityDirection()) ? SideDir : FVector();
}

void UCharacterMovementComponent::HandleImpact(const FHitResult& Hit, float, const FVector&)
{
    if (CharacterOwner)
    {
        CharacterOwner->MoveBlockedBy(Hit);
    }
}

void UCharacterMovementComponent::HandleWalkingOffLedge(const FVector& PreviousFloorImpactNormal, const FVector& PreviousFloorContactNormal,
                                                        const FVector& PreviousLocation, float TimeDelta)
{
    if (CharacterOwner)
    {
        CharacterOwner->OnWalkingOffLedge(PreviousFloorImpactNormal, PreviousFloorContactNormal, PreviousLocation, TimeDelta);
    }
}

bool UCharacterMovementComponent::CheckFall(const FFindFloorResult& OldFloor, const FHitResult&, const FVector& Delta, const FVector& OldLocation,
                                            float RemainingTime, float TimeTick, int32 Iterations, bool bMustJump)
{
    // False means nothing has happened and the caller has to deal with the ledge itself. True
    // means the walk is over: the fall has already used the remaining time, so the caller must
    // return.
    if (!HasValidUpdatedComponent() || !(bMustJump || CanWalkOffLedges()))
    {
        return false;
    }
    HandleWalkingOffLedge(OldFloor.HitResult.ImpactNormal, OldFloor.HitResult.Normal, OldLocation, TimeTick);
    if (IsMovingOnGround())
    {
        StartFalling(Iterations, RemainingTime, TimeTick, Delta, OldLocation);
    }
    return true;
}

void UCharacterMovementComponent::StartFalling(int32 Iterations, float RemainingTime, float TimeTick, const FVector& Delta, const FVector& SubLocation)
{
    // The part of the sub-step the walk did not use falls too.
    const double DesiredDist = Delta.Size();
    const double ActualDist = Planar(GetUpdatedLocation() - SubLocation).Size();
    // A character that was not moving gets no time back and begins its fall with the next step.
    // Otherwise the share of the distance not walked is given to the fall.
    RemainingTime = DesiredDist < FMath::KindaSmallNumber ? 0.0f : RemainingTime + TimeTick * float(1.0 - std::min(1.0, ActualDist / DesiredDist));
    if (IsMovingOnGround())
    {
        SetMovementMode(EMovementMode::MOVE_Falling);
    }
    StartNewPhysics(RemainingTime, Iterations);
}

// --- falling, flying, swimming ----------------------------------------------------------------------------------

void UCharacterMovementComponent::PhysFalling(float DeltaTime, int32 Iterations)
{
    if (DeltaTime < MIN_TICK_TIME)
    {
        return;
    }
    // Worked out once, from the velocity at the start: the boost for slow characters does not
    // switch on and off between sub-steps.
    const FVector FallAcceleration = Planar(GetFallingLateralAcceleration(DeltaTime));
    float RemainingTime = DeltaTime;
    while (RemainingTime >= MIN_TICK_TIME && Iterations < MaxSimulationIterations)
    {
        ++Iterations;
        const float TimeTick = GetSimulationTimeStep(RemainingTime, Iterations);
        RemainingTime -= TimeTick;
        const FQuat PawnRotation = GetUpdatedQuat();
        bJustTeleported = false;
        // Kept for the midpoint move below, so it has to be taken before steering and gravity
        // change the velocity.
        const FVector OldVelocity = Velocity;

        if (!HasRootMotionVelocity())
        {
            // Input steers across gravity only; the fall itself is gravity's.
            const FVector SavedAcceleration = Acceleration;
            Acceleration = FallAcceleration;
            // Set aside so that lateral friction, braking and the walking speed limit do not slow
            // the fall itself.
            const FVector Vertical = Up() * UpPart(Velocity);
            Velocity = Planar(Velocity);
            CalcVelocity(TimeTick, FallingLateralFriction, false, GetMaxBrakingDeceleration());
            Velocity += Vertical;
            Acceleration = SavedAcceleration;
        }

        // A held jump pushes for its force time, during which gravity may wait.
        float GravityTime = TimeTick;
        const float JumpForceTime = ConsumeJumpForceTime(TimeTick);
        if (JumpForceTime > 0.0f)
        {
            // With 0.02 s of push left in a sub-step of 0.05 s, gravity acts for the other 0.03 s.
            GravityTime = bApplyGravityWhileJumping ? TimeTick : std::max(0.0f, TimeTick - JumpForceTime);
        }
        // From rest at -980, 0.1 s gives -98 cm/s. The move below uses the average of 0 and -98
        // and so covers 4.9 cm, just as g * t * t / 2 does.
        Velocity += GetGravity() * double(GravityTime);
        const double Fall = -UpPart(Velocity);
        if (Fall > TerminalVelocity)
        {
            Velocity = Planar(Velocity) - Up() * TerminalVelocity;
        }
        // The flag is set by DoJump and cleared here, so a jump reports its highest point once, in
        // the first sub-step that goes down.
        if (bNotifyApex && UpPart(Velocity) < 0.0)
        {
            bNotifyApex = false;
            NotifyJumpApex();
        }
        // Root motion replaces the whole velocity, gravity's part included, so it has to come
        // after gravity.
        ApplyRootMotionToVelocity(TimeTick);
        AdjustVelocityBeforeMove(TimeTick);

        // The midpoint of the old and new velocity: exact under constant gravity.
        FVector Adjusted = (OldVelocity + Velocity) * (0.5 * TimeTick);
        FHitResult Hit;
        SafeMoveUpdatedComponent(Adjusted, PawnRotation, true, Hit);
        if (!HasValidUpdatedComponent())
        {
            return;
        }
        float LastMoveTimeSlice = TimeTick;
        // The time behind the hit. It goes to walking if the character lands, or to the slide if
        // it does not.
        float SubTimeTickRemaining = TimeTick * float(1.0 - Hit.Time);
        if (Hit.bBlockingHit)
        {
            if (IsValidLandingSpot(GetUpdatedLocation(), Hit))
            {
                RemainingTime += SubTimeTickRemaining;
                ProcessLanded(Hit, RemainingTime, Iterations);
                return;
            }
            // From here on the move is measured with the velocity after gravity, so that the slide
            // follows where the character is now heading.
            Adjusted = Velocity * double(TimeTick);
            if (!Hit.bStartPenetrating && ShouldCheckForValidLandingSpot(TimeTick, Adjusted, Hit))
            {
                // An edge hit with a floor under the capsule's centre: land on the floor.
                const FVector PawnLocation = GetUpdatedLocation();
                FFindFloorResult FloorResult;
                FindFloor(PawnLocation, FloorResult, false);
                if (FloorResult.IsWalkableFloor() && IsValidLandingSpot(PawnLocation, FloorResult.HitResult))
                {
                    RemainingTime += SubTimeTickRemaining;
                    ProcessLanded(FloorResult.HitResult, RemainingTime, Iterations);
                    return;
                }
            }
            HandleImpact(Hit, LastMoveTimeSlice, Adjusted);
            // The impact event may have destroyed the component or changed the mode; falling on
            // from there would overrule it.
            if (!HasValidUpdatedComponent() || !IsFalling())
            {
                return;
            }
            const FVector OldHitNormal = Hit.Normal;
            const FVector OldHitImpactNormal = Hit.ImpactNormal;
            FVector Delta = ComputeSlideVector(Adjusted, float(1.0 - Hit.Time), OldHitNormal, Hit);
            if (SubTimeTickRemaining > KindaSmall && !bJustTeleported)
            {
                const FVector NewVelocity = Delta * (1.0 / SubTimeTickRemaining);
                // The velocity follows the slide, so the speed into the surface is lost. Root
                // motion keeps its horizontal part and takes over just the vertical one.
                Velocity = HasRootMotionVelocity() ? Planar(Velocity) + Up() * UpPart(NewVelocity) : NewVelocity;
            }
            // A slide that points back against the move is not made; the character stays at the
            // contact for this sub-step.
            if (SubTimeTickRemaining > KindaSmall && Delta.Dot(Adjusted) > 0.0)
            {
                SafeMoveUpdatedComponent(Delta, PawnRotation, true, Hit);
                if (Hit.bBlockingHit)
                {
                    LastMoveTimeSlice = SubTimeTickRemaining;
                    // A sub-step of 0.05 s with a first hit at 0.4 leaves 0.03; a second hit
                    // halfway through the slide leaves 0.015.
                    SubTimeTickRemaining *= float(1.0 - Hit.Time);
                    if (IsValidLandingSpot(GetUpdatedLocation(), Hit))
                    {
                        RemainingTime += SubTimeTickRemaining;
                        ProcessLanded(Hit, RemainingTime, Iterations);
                        return;
                    }
                    HandleImpact(Hit, LastMoveTimeSlice, Delta);
                    if (!HasValidUpdatedComponent() || !IsFalling())
                    {
                        return;
                    }
                    // Held by two surfaces at once, the move has to follow both, or it would
                    // bounce from one to the other.
                    TwoWallAdjust(Delta, Hit, OldHitNormal);
                    if (SubTimeTickRemaining > KindaSmall && !bJustTeleported)
                    {
                        const FVector NewVelocity = Delta * (1.0 / SubTimeTickRemaining);
                        Velocity = HasRootMotionVelocity() ? Planar(Velocity) + Up() * UpPart(NewVelocity) : NewVelocity;
                    }
                    // Wedged between two slopes that face each other: a pit to stand in.
                    const bool bDitch = UpPart(OldHitImpactNormal) > 0.0 && UpPart(Hit.ImpactNormal) > 0.0 && std::abs(UpPart(Delta)) <= FMath::KindaSmallNumber &&
                                        Hit.ImpactNormal.Dot(OldHitImpactNormal) < 0.0;
                    SafeMoveUpdatedComponent(Delta, PawnRotation, true, Hit);
                    if (Hit.Time == 0.0)
                    {
                        // Stuck: try a side step out of the corner.
                        FVector SideDelta = Planar(OldHitNormal + Hit.ImpactNormal).GetSafeNormal();
                        if (SideDelta.IsNearlyZero())
                        {
                            SideDelta = Planar(OldHitNormal).Cross(Up()).GetSafeNormal();
                        }
                        SafeMoveUpdatedComponent(SideDelta, PawnRotation, true, Hit);
                    }
                    // Where the character is wedged and cannot fall any further, it counts as
                    // landed even without a valid landing spot; otherwise it would hang there
                    // falling. No time is passed on, so walking begins with the next step.
                    if (bDitch || IsValidLandingSpot(GetUpdatedLocation(), Hit) || Hit.Time == 0.0)
                    {
                        ProcessLanded(Hit, 0.0f, Iterations);
                        return;
                    }
                }
            }
        }
        // Removes the last of a sideways drift, so that the character falls straight down.
        if (Planar(Velocity).SizeSquared() <= FMath::KindaSmallNumber * 10.0)
        {
            Velocity = Up() * UpPart(Velocity);
        }
    }
}

float UCharacterMovementComponent::ConsumeJumpForceTime(float TimeTick)
{
    if (!CharacterOwner || CharacterOwner->JumpForceTimeRemaining <= 0.0f)
    {
        return 0.0f;
    }
    // The rest of the push, but no more than this sub-step holds, so that a push ending midway is
    // counted to its end and no further.
    const float JumpForceTime = std::min(CharacterOwner->JumpForceTimeRemaining, TimeTick);
    CharacterOwner->JumpForceTimeRemaining -= JumpForceTime;
    if (CharacterOwner->JumpForceTimeRemaining <= 0.0f)
    {
        // Ends the held jump when its push is used up. The mode is still falling, so
        // ResetJumpState leaves the jump count alone.
        CharacterOwner->ResetJumpState();
    }
    return JumpForceTime;
}

void UCharacterMovementComponent::PutUpdatedComponentBack(const FVector& Location, const FQuat* Rotation)
{
    // Without a rotation the component keeps the one it has and is teleported. The step-up passes
    // one to undo its moves in full; RevertMove has just the place to restore.
    if (Rotation)
    {
        UpdatedComponent->SetWorldLocationAndRotation(Location, Rotation->Rotator());
    }
    else
    {
        UpdatedComponent->SetWorldLocation(Location, false, nullptr, ETeleportType::TeleportPhysics);
    }
}

void UCharacterMovementComponent::ProcessLanded(const FHitResult& Hit, float RemainingTime, int32 Iterations)
{
    // Told while the mode is still falling. The handler may choose another mode, and the check
    // below then leaves that choice alone.
    if (CharacterOwner && CharacterOwner->ShouldNotifyLanded(Hit))
    {
        CharacterOwner->Landed(Hit);
    }
    if (IsFalling())
    {
        SetPostLandedPhysics(Hit);
    }
    if (IPathFollowingAgentInterface* Agent = GetPathFollowingAgent())
    {
        Agent->OnLanded();
    }
    // The time left after touching down is spent in the new mode, so a running character does not
    // stand still for the rest of the step.
    StartNewPhysics(RemainingTime, Iterations);
}

void UCharacterMovementComponent::SetPostLandedPhysics(const FHitResult&)
{
    if (!CharacterOwner)
    {
        return;
    }
    const EMovementMode Land = DefaultLandMovementMode;
    // With an ordinary default the character lands in the ground mode it last used, so one that
    // walked on the navigation mesh goes back to it. Flying, swimming and custom defaults are set
    // as they are.
    if (Land == EMovementMode::MOVE_Walking || Land == EMovementMode::MOVE_NavWalking || Land == EMovementMode::MOVE_Falling)
    {
        SetMovementMode(GroundMovementMode);
    }
    else
    {
        SetDefaultMovementMode();
    }
}

void UCharacterMovementComponent::NotifyJumpApex()
{
    if (CharacterOwner)
    {
        CharacterOwner->NotifyJumpApex();
    }
}

void UCharacterMovementComponent::PhysFlying(float DeltaTime, int32 Iterations)
{
    if (DeltaTime < MIN_TICK_TIME)
    {
        return;
    }
    if (!HasRootMotionVelocity())
    {
        // PhysSwimming comes through here as well: the mode picks full fluid friction for swimming
        // and half of it for flying.
        CalcVelocity(DeltaTime, IsSwimming() ? FluidFriction : 0.5f * FluidFriction, true, GetMaxBrakingDeceleration());
    }
    ApplyRootMotionToVelocity(DeltaTime);
    // The whole time is moved in one go; nothing is split into sub-steps here.
    ++Iterations;
    bJustTeleported = false;
    FVector OldLocation = GetUpdatedLocation();
    const FVector Adjusted = Velocity * double(DeltaTime);
    FHitResult Hit;
    SafeMoveUpdatedComponent(Adjusted, GetUpdatedQuat(), true, Hit);
    if (Hit.Time < 1.0)
    {
        const FVector GravDir = GetGravityDirection();
        const double UpDown = GravDir.Dot(Velocity.GetSafeNormal());
        bool bSteppedUp = false;
        // A nearly vertical face met while moving about level: try stepping over it.
        if (std::abs(UpPart(Hit.ImpactNormal)) < 0.2 && UpDown < 0.5 && UpDown > -0.2 && CanStepUp(Hit))
        {
            const double StepUp0 = UpPart(GetUpdatedLocation());
            bSteppedUp = StepUp(GravDir, Adjusted * (1.0 - Hit.Time), Hit);
            if (bSteppedUp)
            {
                // Shifts the starting point by the height stepped up, so that the velocity derived
                // below does not contain the jump in height.
                OldLocation += Up() * (UpPart(GetUpdatedLocation()) - StepUp0);
            }
        }
        if (!bSteppedUp)
        {
            HandleImpact(Hit, DeltaTime, Adjusted);
            SlideAlongSurface(Adjusted, float(1.0 - Hit.Time), Hit.Normal, Hit, true);
        }
    }
    if (!bJustTeleported && !HasRootMotionVelocity())
    {
        // The velocity becomes what the move achieved, so speed into an obstacle is lost.
        Velocity = (GetUpdatedLocation() - OldLocation) * (1.0 / DeltaTime);
    }
}

void UCharacterMovementComponent::PhysSwimming(float DeltaTime, int32 Iterations) { PhysFlying(DeltaTime, Iterations); }

// --- rotation ---------------------------------------------------------------------------------------------------

FRotator UCharacterMovementComponent::ComputeOrientToMovementRotation(const FRotator& CurrentRotation, float, FRotator&) const
{
    if (Acceleration.SizeSquared() < FMath::KindaSmallNumber)
    {
        // No input: path following's request turns the character, else it keeps facing where it does.
        if (bHasRequestedVelocity && RequestedVelocity.SizeSquared() > FMath::KindaSmallNumber)
        {
            // Characters led by a path have no input acceleration, so the direction of the request
            // stands in for it.
            return DirectionRotation(RequestedVelocity);
        }
        return CurrentRotation;
    }
    return DirectionRotation(Acceleration);
}

FRotator UCharacterMovementComponent::GetDeltaRotation(float DeltaTime) const
{
    // A rate of 540 degrees per second gives 27 in 0.05 s. A negative rate means no limit: it
    // becomes 360, which FixedTurn takes as going straight to the target.
    const auto Rate = [DeltaTime](double R) { return R >= 0.0 ? R * DeltaTime : 360.0; };
    return FRotator(Rate(RotationRate.Pitch), Rate(RotationRate.Yaw), Rate(RotationRate.Roll));
}

void UCharacterMovementComponent::AlignUpdatedComponentToGravity()
{
    // Under the default gravity only a capsule this turned is stood up again: others keep their own rotation.
    if (!HasValidUpdatedComponent() || (!HasCustomGravity() && !bTurnedToGravity))
    {
        return;
    }
    const FQuat Current = GetUpdatedQuat();
    const FVector CurrentUp = Current.RotateVector(FVector(0, 0, 1));
    const FVector WantedUp = Up();
    // Remembers that this method is in charge of the turn. When gravity returns to the default,
    // the capsule is stood up once more and the flag goes off.
    bTurnedToGravity = HasCustomGravity();
    // Close enough to upright already; turning again would only gather rounding errors.
    if (CurrentUp.Dot(WantedUp) > 0.99999)
    {
        return;
    }
    // The capsule stands along the gravity: its floor sweeps, landings and steps are measured that way.
    MoveUpdatedComponent(FVector(), FQuat::FindBetweenNormals(CurrentUp, WantedUp) * Current, false);
}

void UCharacterMovementComponent::PhysicsRotation(float DeltaTime)
{
    if (!(bOrientRotationToMovement || bUseControllerDesiredRotation) || !HasValidUpdatedComponent())
    {
        return;
    }
    // Turned in gravity space, so that a character standing on a wall or ceiling keeps standing on it.
    const FQuat ToGravity = GetWorldToGravityTransform();
    const FRotator CurrentRotation = (HasCustomGravity() ? ToGravity * GetUpdatedQuat() : GetUpdatedQuat()).Rotator().GetNormalized();
    FRotator DeltaRot = GetDeltaRotation(DeltaTime);
    FRotator Desired;
    if (bOrientRotationToMovement)
    {
        Desired = ComputeOrientToMovementRotation(CurrentRotation, DeltaTime, DeltaRot);
    }
    else if (CharacterOwner && CharacterOwner->GetController())
    {
        Desired = CharacterOwner->GetControlRotation();
    }
    else
    {
        return;
    }
    // Characters stay upright: only the yaw turns.
    if (HasCustomGravity())
    {
        Desired = (ToGravity * Desired.Quaternion()).Rotator();
    }
    // Pitch and roll become 0 as targets, so a character that has been tilted is also brought
    // upright, at its own rates for those axes.
    Desired = FRotator(0.0, FRotator::NormalizeAxis(Desired.Yaw), 0.0);
    // Within a hundredth of a degree nothing is turned, which spares a character facing the right
    // way a move on every step.
    if (CurrentRotation.Equals(Desired, 0.01))
    {
        return;
    }
    FRotator Result = CurrentRotation;
    if (!FMath::IsNearlyEqual(CurrentRotation.Pitch, Desired.Pitch, 0.01))
    {
        Result.Pitch = FixedTurn(CurrentRotation.Pitch, Desired.Pitch, DeltaRot.Pitch);
    }
    if (!FMath::IsNearlyEqual(CurrentRotation.Yaw, Desired.Yaw, 0.01))
    {
        Result.Yaw = FixedTurn(CurrentRotation.Yaw, Desired.Yaw, DeltaRot.Yaw);
    }
    if (!FMath::IsNearlyEqual(CurrentRotation.Roll, Desired.Roll, 0.01))
    {
        Result.Roll = FixedTurn(CurrentRotation.Roll, Desired.Roll, DeltaRot.Roll);
    }
    // Turned back from gravity space into the world. Not swept, so the turn is made even next to a
    // wall.
    MoveUpdatedComponent(FVector(), HasCustomGravity() ? GetGravityToWorldTransform() * Result.Quaternion() : Result.Quaternion(), false);
}

// --- jump and crouch --------------------------------------------------------------------------------------------

bool UCharacterMovementComponent::CanAttemptJump() const { return !bWantsToCrouch && (IsMovingOnGround() || IsFalling()); }

bool UCharacterMovementComponent::DoJump()
{
    if (!CharacterOwner || !CharacterOwner->CanJump())
    {
        return false;
    }
    // At a JumpZVelocity of 420 a fall at -200 becomes a rise at 420, while a rise at 500 keeps
    // its 500. The horizontal velocity carries over into the jump.
    Velocity = Planar(Velocity) + Up() * std::max(UpPart(Velocity), double(JumpZVelocity));
    // Still pressed at this point, the jump survives the mode change; see
    // ACharacter::OnMovementModeChanged.
    SetMovementMode(EMovementMode::MOVE_Falling);
    bNotifyApex = true;
    return true;
}

bool UCharacterMovementComponent::CanCrouchInCurrentState() const
{
    return CharacterOwner && UpdatedComponent && !UpdatedComponent->IsBeingDestroyed() && (IsFalling() || IsMovingOnGround());
}

void UCharacterMovementComponent::UpdateCharacterStateBeforeMovement(float)
{
    if (!CharacterOwner)
    {
        return;
    }
    const bool bIsCrouching = IsCrouching();
    // Also stands up when the mode no longer allows crouching, as in flying, even though the wish
    // to crouch is still there.
    if (bIsCrouching && (!bWantsToCrouch || !CanCrouchInCurrentState()))
    {
        UnCrouch();
    }
    else if (!bIsCrouching && bWantsToCrouch && CanCrouchInCurrentState())
    {
        Crouch();
    }
}

void UCharacterMovementComponent::Crouch()
{
    UCapsuleComponent* Capsule = Cast<UCapsuleComponent>(UpdatedComponent);
    if (!CharacterOwner || !Capsule || CharacterOwner->bIsCrouched || !CanCrouchInCurrentState())
    {
        return;
    }
    const float OldHalfHeight = Capsule->GetUnscaledCapsuleHalfHeight();
    const float Radius = Capsule->GetUnscaledCapsuleRadius();
    // A capsule cannot be lower than its own round caps, so the radius is the smallest half
    // height.
    const float CrouchedHeight = std::max(Radius, CrouchedHalfHeight);
    // Saved before the capsule shrinks, since UnCrouch needs it to restore the size. Going from 88
    // to 60, the adjustment is 28 and the centre comes down by that much at scale 1.
    CharacterOwner->UncrouchedHalfHeight = OldHalfHeight;
    const float HalfHeightAdjust = OldHalfHeight - CrouchedHeight;
    const float ScaledHalfHeightAdjust = HalfHeightAdjust * float(std::abs(Capsule->GetComponentScale().Z));
    Capsule->SetCapsuleSize(Radius, CrouchedHeight);
    // Keep the bottom where it was: the shorter capsule's centre comes down by the difference.
    if (ScaledHalfHeightAdjust != 0.0f)
    {
        MoveUpdatedComponent(GetGravityDirection() * double(ScaledHalfHeightAdjust), Capsule->GetComponentQuat(), false, nullptr, ETeleportType::TeleportPhysics);
    }
    // Set after the capsule has its new size and place, and before the event, so that handlers see
    // a character fully crouched.
    CharacterOwner->bIsCrouched = true;
    bForceNextFloorCheck = true;
    CharacterOwner->OnStartCrouch(HalfHeightAdjust, ScaledHalfHeightAdjust);
}

void UCharacterMovementComponent::UnCrouch()
{
    UCapsuleComponent* Capsule = Cast<UCapsuleComponent>(UpdatedComponent);
    const UWorld* World = GetWorld();
    if (!CharacterOwner || !Capsule || !World || !CharacterOwner->bIsCrouched)
    {
        return;
    }
    const float Radius = Capsule->GetUnscaledCapsuleRadius();
    const float StandingHeight = CharacterOwner->UncrouchedHalfHeight;
    const float ScaleZ = float(std::abs(Capsule->GetComponentScale().Z));
    const float HalfHeightAdjust = StandingHeight - Capsule->GetUnscaledCapsuleHalfHeight();
    const float ScaledHalfHeightAdjust = HalfHeightAdjust * ScaleZ;
    // Where the centre will be with the feet in the same place. The room test uses this place
    // before anything is moved.
    const FVector StandingCentre = Capsule->GetComponentLocation() + Up() * double(ScaledHalfHeightAdjust);
    // The standing capsule, a hair smaller so that the floor it rests on does not count.
    constexpr float SweepInflation = float(FMath::KindaSmallNumber) * 10.0f;
    const FCollisionShape Standing = FCollisionShape::MakeCapsule(Capsule->GetScaledCapsuleRadius(), StandingHeight * ScaleZ).Inflated(-SweepInflation);
    const bool bEncroached = World->OverlapBlockingTestByChannel(StandingCentre, Capsule->GetComponentQuat(), Capsule->GetCollisionObjectType(), Standing,
                                                                 MakeQueryParams("CrouchTrace"), MakeResponseParams());
    if (bEncroached)
    {
        // No room: stay crouched; the next step tries again.
        return;
    }
    // Moved up first and made taller second; the other way round the tall capsule would reach into
    // the floor for a moment.
    MoveUpdatedComponent(StandingCentre - Capsule->GetComponentLocation(), Capsule->GetComponentQuat(), false, nullptr, ETeleportType::TeleportPhysics);
    Capsule->SetCapsuleSize(Radius, StandingHeight);
    CharacterOwner->bIsCrouched = false;
    bForceNextFloorCheck = true;
    CharacterOwner->OnEndCrouch(HalfHeightAdjust, ScaledHalfHeightAdjust);
}

// --- root motion ------------------------------------------------------------------------------------------------

bool UCharacterMovementComponent::ApplyRootMotionToVelocity(float)
{
    if (!HasRootMotionVelocity())
    {
        return false;
    }
    // Replaces the velocity whole, so callers use it after CalcVelocity and gravity, whose results
    // it discards.
    Velocity = RootMotionVelocity;
    return true;
}

uint16 UCharacterMovementComponent::ApplyRootMotionSource(std::shared_ptr<FRootMotionSource> Source)
{
    // 0 is the answer for a source that was not added.
    if (!Source)
    {
        return 0;
    }
    RootMotionSources.push_back(std::move(Source));
    const uint16 Id = NextRootMotionSourceId;
    // After 65535 the number goes on with 1, leaving out 0, which means no source.
    NextRootMotionSourceId = NextRootMotionSourceId == 0xFFFF ? 1 : NextRootMotionSourceId + 1;
    return Id;
}

void UCharacterMovementComponent::RemoveRootMotionSource(FName InstanceName)
{
    // Removes every source with that name, and does nothing if there is none.
    std::erase_if(RootMotionSources, [InstanceName](const std::shared_ptr<FRootMotionSource>& Source) { return Source->InstanceName == InstanceName; });
}
