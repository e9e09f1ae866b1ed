// The movement simulation of the locomotion component on the game thread: input shaping, the facing rotation,
// the velocity update around the engine's, the ground probe's slides and the wall-hit response, and the
// animation record.
#include "Animation/SkeletalMeshComponent.h"
#include "Character/OstraMovementMath.h"
#include "Character/OstraMovementRules.h"
#include "Character/OstraCharacterInterface.h"
#include "Character/OstraTraversalComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/Controller.h"
#include "OstraCharacterMovement.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
bool IsNearlyZeroVector(const FVector& V, double Tolerance) { return std::abs(V.X) <= Tolerance && std::abs(V.Y) <= Tolerance && std::abs(V.Z) <= Tolerance; }

FVector Planar2D(const FVector& V) { return FVector(V.X, V.Y, 0.0); }

float YawOf(const FVector& V) { return float(FMath::RadiansToDegrees(std::atan2(V.Y, V.X))); }

// Moves Value toward Target by at most Speed x DeltaTime; within 1e-4 (squared 1e-8) it snaps.
float InterpConstant(float Value, float Target, float DeltaTime, float Speed)
{
    const float Difference = Target - Value;
    if (Difference * Difference < 1e-8f)
    {
        return Target;
    }
    const float MaxStep = std::max(0.0f, Speed * DeltaTime);
    return Value + FMath::Clamp(Difference, -MaxStep, MaxStep);
}

} // namespace

bool UOstraCharacterMovement::GetRootSpeedMeshTransform(FQuat& OutRotation, FVector& OutScale) const
{
    const ACharacter* Character = GetCharacterOwner();
    const USceneComponent* Mesh = Character && Character->GetMesh() ? static_cast<const USceneComponent*>(Character->GetMesh()) : UpdatedComponent;
    if (!Mesh)
    {
        return false;
    }
    const FTransform Transform = Mesh->GetComponentTransform();
    OutRotation = Transform.GetRotation();
    OutScale = Transform.GetScale3D();
    return true;
}

// --- turning helpers ----------------------------------------------------------------------------------------------

bool UOstraCharacterMovement::MayTurnOvershoot() const
{
    return OstraRotationRules::MayTurnOvershoot(LocalSpeed2D, InputSize, TurnInPlaceAngle,
                                                TransitionRulesStack.empty() ? nullptr : &TransitionRulesStack.front().TransitionRules, StopTransitionWeight);
}

float UOstraCharacterMovement::ComputeTurnYawRate() const
{
    return OstraRotationRules::TurnYawRate(RemainingTurnAngle, GetRotationSpeedForTurnAngle(std::abs(RemainingTurnAngle)), RootYawSpeed, RootYawSpeedWeight,
                                           RootSpeedScaleFactor, AppliedCombatRotationSpeedScale);
}

void UOstraCharacterMovement::LimitYawRateToRemainingTurn(float TimeStep)
{
    YawRate = OstraRotationRules::LimitYawRateToRemainingTurn(YawRate, RemainingTurnAngle, TimeStep);
}

FVector UOstraCharacterMovement::AnimDrivenInputDirection(const FVector& Input) const
{
    if (Input.IsZero() || !UpdatedComponent)
    {
        return FVector();
    }
    const float MaxTurn = CurrentMovementProfile ? CurrentMovementProfile->MovementConfig.InAirMaxRequestedTurnAngle : 180.0f;
    if (IsFalling() && std::abs(RemainingTurnAngle) > MaxTurn)
    {
        return FVector();
    }
    const float Limit = std::abs(RemainingTurnAngle);
    const float Step = std::abs(LocalSpeed2D) <= 1e-4f ? 0.0f : FMath::Clamp(float(FMath::RadiansToDegrees(YawRate)) * FrameDeltaTime, -Limit, Limit);
    const FVector Up = GetGravityDirection() * -1.0;
    return FQuat::FromAxisAngle(Up, FMath::DegreesToRadians(double(Step))).RotateVector(GetUpdatedQuat().RotateVector(FVector::ForwardVector())).GetSafeNormal();
}

// --- wall-hit response --------------------------------------------------------------------------------------------

float UOstraCharacterMovement::GetUpdatedHalfHeight() const
{
    if (const UCapsuleComponent* Capsule = Cast<UCapsuleComponent>(UpdatedComponent))
    {
        return Capsule->GetScaledCapsuleHalfHeight();
    }
    return 0.0f;
}

void UOstraCharacterMovement::HandleWallHit(const FHitResult& Hit)
{
    if (!bEnableWallHitResponse || !Hit.bBlockingHit || IsWalkable(Hit))
    {
        return;
    }
    const FQuat ToGravity = GetGravityToWorldTransform();
    const double HalfHeight = GetUpdatedHalfHeight();
    const bool bNewAtStart = Hit.bStartPenetrating || Hit.Time == 0.0;
    FVector Sum;
    bool bNear = false;
    bool bSimilar = false;
    for (const FHitResult& Listed : WallHits)
    {
        Sum += Listed.Normal;
        // A hit that began inside something matches only hits that did too.
        if (bNewAtStart && !(Listed.bStartPenetrating || Listed.Time == 0.0))
        {
            continue;
        }
        const FVector Offset = ToGravity.RotateVector(Hit.Location - Listed.Location);
        bNear |= Planar2D(Offset).Size() <= double(WallHitMaxDistance) && std::abs(Offset.Z) <= HalfHeight;
        bSimilar |= Hit.Normal.Dot(Listed.Normal) > double(WallNewHitNormalMaxDot);
    }
    if (!(bNear && bSimilar))
    {
        FHitResult Added = Hit;
        if (bNewAtStart)
        {
            Added.Normal = (Hit.TraceStart - Hit.TraceEnd).GetSafeNormal();
        }
        Sum += Added.Normal;
        WallHits.push_back(Added);
    }
    WallHitsAverageNormal = Sum.SizeSquared() > 1e-8 ? Sum.GetSafeNormal() : Sum;
}

void UOstraCharacterMovement::RefreshWallHits()
{
    if (!UpdatedComponent)
    {
        return;
    }
    const FQuat ToGravity = GetGravityToWorldTransform();
    const FVector Location = GetUpdatedLocation();
    const double HalfHeight = GetUpdatedHalfHeight();
    std::erase_if(WallHits, [&](const FHitResult& Listed) {
        const FVector Offset = ToGravity.RotateVector(Listed.Location - Location);
        return Planar2D(Offset).Size() > double(WallHitMaxDistance) || std::abs(Offset.Z) > HalfHeight;
    });
    FVector Sum;
    for (const FHitResult& Listed : WallHits)
    {
        Sum += Listed.Normal;
    }
    WallHitsAverageNormal = Sum.GetSafeNormal();
}

bool UOstraCharacterMovement::TestWallNormals(const FVector& Direction, float& RunningFactor, bool& bOutSliding) const
{
    const FQuat ToGravity = GetGravityToWorldTransform();
    const auto TestOne = [&](const FVector& Normal) {
        const FVector N = Planar2D(ToGravity.RotateVector(Normal)).GetSafeNormal();
        const double T = N.Dot(Direction);
        if (T < double(WallSlideMinNormalDot))
        {
            RunningFactor = 0.0f;
            bOutSliding = false;
            return false;
        }
        if (T < 0.0)
        {
            bOutSliding = true;
            RunningFactor *= float(std::sqrt(std::max(0.0, 1.0 - T * T)));
        }
        return true;
    };
    for (const FHitResult& Listed : WallHits)
    {
        if (!TestOne(Listed.Normal))
        {
            return true;
        }
    }
    return !WallHits.empty() && !TestOne(WallHitsAverageNormal);
}

void UOstraCharacterMovement::UpdateWallBlockAmount(bool bBlocked, float DeltaTime)
{
    const float Speed = bBlocked ? WallHitBlockingInterpolator : WallHitUnblockingInterpolator;
    if (WallBlockAmount < 1.0f)
    {
        WallBlockAmount = InterpConstant(WallBlockAmount, bBlocked ? 1.0f : 0.0f, DeltaTime, Speed);
        return;
    }
    WallBlockReleaseTimer = InterpConstant(WallBlockReleaseTimer, bBlocked ? 0.0f : 1.0f, DeltaTime, Speed);
    if (WallBlockReleaseTimer >= 1.0f)
    {
        WallBlockAmount = 0.0f;
        WallBlockReleaseTimer = 0.0f;
    }
}

// --- input shaping and facing -------------------------------------------------------------------------------------

FVector UOstraCharacterMovement::ConsumeInputVector()
{
    bInputWallBlocked = bInputWallSliding = bRootMotionWallBlocked = bRootMotionWallSliding = false;
    APawn* Pawn = GetPawnOwner();
    FVector Input = Pawn ? Pawn->ConsumeMovementInputVector() : FVector();
    const bool bRotateForGravity = HasCustomGravity() && !IgnoresGravityForInput();
    if (bRotateForGravity)
    {
        Input = GetGravityToWorldTransform().RotateVector(Input);
    }

    const float PreviousSize = InputSize;
    const float PreviousAngle = InputAngle;
    const FOstraShapedInput Shaped = OstraInputShaping::Shape(Input, PreviousSize, PreviousAngle, OverrideInputSize);
    const bool bHasInput = Shaped.bHasInput;
    // The input-changed listeners see this frame's size and angle before the deltas and the flick guard.
    InputSize = Shaped.Size;
    InputDirection = Shaped.Direction;
    InputAngle = Shaped.Angle;
    if (bHasInput != (PreviousSize > 1e-8f))
    {
        OnMovementInputChanged.Broadcast();
    }
    InputSizeDelta = Shaped.SizeDelta;
    InputAngleDelta = Shaped.AngleDelta;
    if (Shaped.bFlickThroughCentre)
    {
        InputAngle = PreviousAngle;
        InputSize = 0.0f;
    }

    const FOstraCharacterMovementConfig* Config = CurrentMovementProfile ? &CurrentMovementProfile->MovementConfig : nullptr;
    InputValue = Config ? Config->InputSizeToInputValue.GetRichCurveConst()->Eval(InputSize) : InputSize;
    if (OverrideInputSize >= 0.0f && bHasInput)
    {
        InputValue = OverrideInputSize;
    }
    LocalVelocity = GetGravityToWorldTransform().RotateVector(Velocity);
    LocalSpeed2D = float(Planar2D(LocalVelocity).Size());

    float EffectiveSize = InputSize;
    if (bEnableWallHitResponse)
    {
        InputWallFactor = 1.0f;
        RootMotionWallFactor = 1.0f;
        float Running = 1.0f;
        if (RootSpeedWeight > 0.0f && CurrentVelocitySyncMode == EOstraVelocitySyncMode::AnimDriven && UpdatedComponent)
        {
            const FVector Root = GetUpdatedQuat().RotateVector(FVector(RootSpeed[0], RootSpeed[1], 0.0));
            bRootMotionWallBlocked = TestWallNormals(Planar2D(Root).GetSafeNormal() * double(1.0f - SpeedOverrideWeight), Running, bRootMotionWallSliding);
            if (bRootMotionWallBlocked)
            {
                RootMotionWallFactor = 0.0f;
            }
            else if (bRootMotionWallSliding)
            {
                RootMotionWallFactor = Running;
            }
        }
        if (InputSize > 0.0f)
        {
            bInputWallBlocked = TestWallNormals(InputDirection, Running, bInputWallSliding);
            if (bInputWallBlocked)
            {
                InputWallFactor = 0.0f;
            }
            else if (bInputWallSliding)
            {
                InputWallFactor = Running;
            }
        }
        if (bHasInput)
        {
            UpdateWallBlockAmount(bInputWallBlocked || bRootMotionWallBlocked, FrameDeltaTime);
        }
        EffectiveSize *= std::min(InputWallFactor, RootMotionWallFactor) * (1.0f - WallBlockAmount);
    }

    FVector Result = InputDirection * double(EffectiveSize);
    if (CurrentRotationMode == EOstraRotationMode::FaceVelocity)
    {
        RemainingTurnAngle = OstraMovementMath::NormalizeYaw(double(InputAngle) - ActorRotation.Yaw);
        YawRate = ComputeTurnYawRate();
        if (CurrentVelocitySyncMode == EOstraVelocitySyncMode::AnimDriven)
        {
            return AnimDrivenInputDirection(Result);
        }
        if (!MayTurnOvershoot())
        {
            LimitYawRateToRemainingTurn(FrameDeltaTime);
        }
    }
    return bRotateForGravity ? GetWorldToGravityTransform().RotateVector(Result) : Result;
}

FRotator UOstraCharacterMovement::ComputeOrientToMovementRotation(const FRotator& CurrentRotation, float DeltaTime, FRotator& DeltaRotation) const
{
    const auto Facing = [this](double Yaw) { return (GetGravityToWorldTransform() * FRotator(0.0, Yaw, 0.0).Quaternion()).Rotator(); };
    if (HasAnimRootMotion())
    {
        if (!bAllowPhysicsRotationDuringAnimRootMotion)
        {
            return UCharacterMovementComponent::ComputeOrientToMovementRotation(CurrentRotation, DeltaTime, DeltaRotation);
        }
        const APawn* Pawn = GetPawnOwner();
        const AController* Controller = Pawn ? Pawn->GetController() : nullptr;
        return Controller ? Controller->GetDesiredRotation() : (Pawn ? Pawn->GetActorRotation() : CurrentRotation);
    }
    if (IsWarpBlending())
    {
        return Facing(GetWarpYaw());
    }
    if (CurrentRotationMode != EOstraRotationMode::FaceVelocity)
    {
        return UCharacterMovementComponent::ComputeOrientToMovementRotation(CurrentRotation, DeltaTime, DeltaRotation);
    }
    if (bFaceSlideDirection)
    {
        return Facing(SlideYaw);
    }
    const std::optional<double> Step =
        OstraRotationRules::FacingYawStep(DeltaTime, YawRate, MayTurnOvershoot(), AimYaw, RemainingTurnAngle, CurrentRotationSyncMode);
    if (!Step)
    {
        return UCharacterMovementComponent::ComputeOrientToMovementRotation(CurrentRotation, DeltaTime, DeltaRotation);
    }
    const FRotator InGravity = (GetWorldToGravityTransform() * CurrentRotation.Quaternion()).Rotator();
    return Facing(FRotator::ClampAxis(InGravity.Yaw + *Step));
}

// --- velocity -----------------------------------------------------------------------------------------------------

void UOstraCharacterMovement::CalcVelocity(float DeltaTime, float Friction, bool bFluid, float BrakingDeceleration)
{
    UpdateProfileSpeeds();
    RefreshWallHits();
    const FOstraCharacterMovementConfig* Config = CurrentMovementProfile ? &CurrentMovementProfile->MovementConfig : nullptr;

    // Sliding: input does not accelerate, and the ground brakes as the air would.
    const bool bSliding = bSlideOnSlope || bSlideOffEdge;
    const FVector SavedAcceleration = Acceleration;
    if (bSliding)
    {
        Acceleration = FVector();
    }
    if (bSliding && IsMovingOnGround())
    {
        Friction = FallingLateralFriction;
        BrakingDeceleration = 0.0f;
    }
    else
    {
        // The braking the caller read before the speeds were brought up to date is read again.
        BrakingDeceleration = GetMaxBrakingDeceleration();
    }
    UCharacterMovementComponent::CalcVelocity(DeltaTime, Friction, bFluid, BrakingDeceleration);
    Acceleration = SavedAcceleration;

    // Velocity from the animation's root speed.
    if (CurrentVelocitySyncMode != EOstraVelocitySyncMode::None && RootSpeedWeight > 1e-4f && (RootSpeedWeightDelta > 0.0f || std::abs(RootSpeedWeight - 1.0f) <= 1e-4f))
    {
        FQuat MeshRotation;
        FVector MeshScale;
        FVector Root = FVector(RootSpeed[0], RootSpeed[1], 0.0) * double(RootSpeedScaleFactor * AppliedCombatMovementSpeedScale);
        if (GetRootSpeedMeshTransform(MeshRotation, MeshScale))
        {
            if (!Config || Config->bCharacterScaleAffectsRootSpeed)
            {
                Root = Root * MeshScale;
            }
            Root = MeshRotation.RotateVector(Root);
        }
        const FVector Direction = GetWorldToGravityTransform().RotateVector(InputDirection);
        const FVector InputVelocity = Direction * double(InputSize * CurrentMaxSpeed);
        const bool bFollowInput = !IsNearlyZeroVector(InputDirection, 1e-4) || !Config || !Config->bAnimDrivenWithoutInput;
        if (CurrentVelocitySyncMode == EOstraVelocitySyncMode::SpeedAnimDriven && bFollowInput)
        {
            const double Speed = std::max(0.0, Direction.Dot(Root));
            Velocity = InputVelocity * double(SpeedOverrideWeight) + Direction * (Speed * double(1.0f - SpeedOverrideWeight));
        }
        else
        {
            Velocity = InputVelocity * double(SpeedOverrideWeight) + Root * double(1.0f - SpeedOverrideWeight);
        }
    }
    // A rising jump under velocity sync follows the facing.
    if (CurrentVelocitySyncMode != EOstraVelocitySyncMode::None && IsFalling() && LocalVelocity.Z > 1e-4 && UpdatedComponent)
    {
        const FVector Up = GetGravityDirection() * -1.0;
        const double Vertical = Velocity.Dot(Up);
        const FVector Lateral = Velocity - Up * Vertical;
        FVector Forward = GetUpdatedQuat().RotateVector(FVector::ForwardVector());
        Forward = (Forward - Up * Forward.Dot(Up)).GetSafeNormal();
        Velocity = Forward * Lateral.Size() + Up * Vertical;
    }
    if (!bHasRequestedVelocity)
    {
        return;
    }
    LocalVelocity = GetGravityToWorldTransform().RotateVector(Velocity);
    LocalSpeed2D = float(Planar2D(LocalVelocity).Size());
    if (CurrentRotationMode == EOstraRotationMode::FaceVelocity)
    {
        RemainingTurnAngle = OstraMovementMath::NormalizeYaw(double(InputAngle) - ActorRotation.Yaw);
        if (LocalSpeed2D > 1e-8f)
        {
            YawRate = ComputeTurnYawRate();
            if (!MayTurnOvershoot())
            {
                LimitYawRateToRemainingTurn(DeltaTime);
            }
        }
    }
    InputValue = Config ? Config->InputSizeToSpeed.GetRichCurveConst()->Eval(LocalSpeed2D) : 0.0f;
}

// --- ground probe and slides --------------------------------------------------------------------------------------

bool UOstraCharacterMovement::IsFloorWalkableForMovement(const FFindFloorResult& Floor) const
{
    return bHasGroundProbe ? GroundProbe.HoldsCharacter(bProbeFallsWhenNotWalkable) : Floor.IsWalkableFloor();
}

bool UOstraCharacterMovement::ShouldFallFromGroundProbe(float StepHeight) const
{
    return bHasGroundProbe && GroundProbe.ShouldFall(StepHeight, bProbeFallsWhenNotWalkable);
}

bool UOstraCharacterMovement::IsStepSurfaceWalkable(const FHitResult& Hit) const
{
    if (bHasGroundProbe)
    {
        // With a capsule (always, for the live component) the probe's step-surface rule is its jumpable test.
        return GroundProbe.IsGroundJumpable();
    }
    if (bHasExternalTargetLocation && UpdatedComponent)
    {
        const FVector Up = GetGravityDirection() * -1.0;
        const auto Across = [&Up](const FVector& V) { return (V - Up * V.Dot(Up)).GetSafeNormal(); };
        const FVector Location = GetUpdatedLocation();
        if (Across(Hit.ImpactPoint - Location).Dot(Across(ExternalTargetLocation - Location)) > 0.70710677)
        {
            return true;
        }
    }
    return UCharacterMovementComponent::IsWalkable(Hit);
}

void UOstraCharacterMovement::RefreshGroundState()
{
    bPreviousSlideOnSlope = bSlideOnSlope;
    bPreviousSlideOffEdge = bSlideOffEdge;
    bPreviousProbeBlocksJump = bProbeBlocksJump;
    bPreviousProbeFallsWhenNotWalkable = bProbeFallsWhenNotWalkable;
    if (TraversalComponent)
    {
        TraversalComponent->EvaluateGroundProbe(GroundProbe);
        bProbeAllowsLedgeLanding = TraversalComponent->GetProbeAllowsLedgeLanding();
        bProbeBlocksJump = TraversalComponent->GetProbeBlocksJump();
        bProbeFallsWhenNotWalkable = TraversalComponent->GetProbeFallsWhenNotWalkable();
    }
    else
    {
        bProbeAllowsLedgeLanding = bProbeBlocksJump = bProbeFallsWhenNotWalkable = false;
    }
    const bool bOnDefaultLand = MovementMode == DefaultLandMovementMode;
    bSlideOnSlope = bHasGroundProbe && GroundProbe.SlidesOnSlope(bOnDefaultLand);
    bSlideOffEdge = bHasGroundProbe && GroundProbe.SlidesOffEdge(bOnDefaultLand, bProbeAllowsLedgeLanding);
    if (bProbeBlocksJump)
    {
        const FVector Up = GetGravityDirection() * -1.0;
        const FVector Lateral = (Velocity - Up * Velocity.Dot(Up)).GetSafeNormal();
        const float Yaw = YawOf(GetGravityToWorldTransform().RotateVector(Lateral));
        if (!Lateral.IsZero() && std::abs(OstraMovementMath::NormalizeYaw(double(Yaw) - ActorRotation.Yaw)) < 90.0f)
        {
            SlideYaw = Yaw;
            bFaceSlideDirection = true;
        }
    }
    else if (bPreviousProbeBlocksJump)
    {
        bFaceSlideDirection = false;
    }
}

void UOstraCharacterMovement::ResetGroundState(float DeltaTime, int32 Iterations)
{
    bSlideOnSlope = false;
    bProbeBlocksJump = false;
    bPreviousProbeBlocksJump = false;
    if (TraversalComponent)
    {
        TraversalComponent->OnNoGroundProbe(DeltaTime, Iterations);
    }
    SlopeSlideMomentum = SlopeSlideVelocity = EdgeSlideMomentum = EdgeSlideVelocity = FVector();
    bFaceSlideDirection = false;
}

FVector UOstraCharacterMovement::IntegrateSlide(const FVector& InVelocity, float DeltaTime, bool bActive, float SlideAcceleration, float SlideDeceleration,
                                                float ViscousDrag, FVector& State, FVector& Momentum, FVector Direction)
{
    const double T = DeltaTime;
    const auto Drag = [&](const FVector& N) {
        if (ViscousDrag > 0.0f)
        {
            Momentum -= N * (Momentum.SizeSquared() * double(ViscousDrag) * T);
        }
    };
    if (bActive)
    {
        const double U = Direction.Dot(InVelocity);
        if (Direction.Dot(State) + U < 0.0)
        {
            State += Direction * (double(SlideDeceleration) * T);
            Momentum = FVector();
            return State;
        }
        Momentum += Direction * (double(SlideAcceleration) * T);
        Drag(Direction);
        return U < 0.0 ? Momentum + Direction * -U : Momentum;
    }
    if (!IsNearlyZeroVector(Momentum, 1e-4))
    {
        Direction = Momentum.GetSafeNormal();
        Momentum -= Direction * (double(SlideDeceleration) * T);
        Drag(Direction);
        if (Momentum.Dot(Direction) < 0.0)
        {
            Momentum = FVector();
        }
    }
    else if (!IsNearlyZeroVector(State, 1e-4))
    {
        Direction = State.GetSafeNormal();
        State -= Direction * (double(SlideDeceleration) * T);
        if (State.Dot(Direction) < 0.0)
        {
            State = FVector();
        }
    }
    else
    {
        Direction = FVector();
    }
    const double U = Direction.Dot(InVelocity);
    if (Direction.Dot(State) + U < 0.0)
    {
        return State + Momentum;
    }
    return U < 0.0 ? Momentum + Direction * -U : Momentum;
}

FVector UOstraCharacterMovement::ComputeSlideVelocity(const FVector& InVelocity, float DeltaTime)
{
    FVector SlopeDirection;
    if (bSlideOnSlope)
    {
        SlopeDirection = GroundProbe.SlopeSlideDirection;
        if (GroundProbe.bSlope)
        {
            const FVector Up = GetGravityDirection() * -1.0;
            SlopeDirection = (SlopeDirection - Up * SlopeDirection.Dot(Up)).GetSafeNormal();
        }
    }
    const FVector Slope = IntegrateSlide(InVelocity, DeltaTime, bSlideOnSlope, TraversalValues[3], TraversalValues[4], TraversalValues[5], SlopeSlideVelocity,
                                         SlopeSlideMomentum, SlopeDirection);
    const FVector Edge = IntegrateSlide(InVelocity, DeltaTime, bSlideOffEdge, TraversalValues[0], TraversalValues[1], TraversalValues[2], EdgeSlideVelocity,
                                        EdgeSlideMomentum, bSlideOffEdge ? GroundProbe.EdgeSlideDirection : FVector());
    FVector Result = InVelocity;
    if ((MovementMode == DefaultLandMovementMode || std::abs(RootSpeedWeight - 1.0f) <= 1e-4f) && !IsNearlyZeroVector(Slope, 1e-4))
    {
        Result += Slope;
    }
    if (bSlideOffEdge && !IsNearlyZeroVector(Edge, 1e-4))
    {
        Result += Edge;
    }
    return Result;
}

void UOstraCharacterMovement::BeginWalkingIteration(float)
{
    if (bHasGroundProbe)
    {
        RefreshGroundState();
    }
}

void UOstraCharacterMovement::AdjustVelocityBeforeMove(float TimeTick)
{
    if (bHasGroundProbe)
    {
        Velocity = ComputeSlideVelocity(Velocity, TimeTick);
    }
}

void UOstraCharacterMovement::EndWalkingIteration(float TimeTick, const FVector& OldLocation)
{
    if (!bHasGroundProbe || !UpdatedComponent || TimeTick <= 0.0f)
    {
        return;
    }
    const FVector Down = GetGravityDirection();
    const double DescentSpeed = (GetUpdatedLocation() - OldLocation).Dot(Down) / double(TimeTick);
    GroundVelocityWithDescent = Velocity + Down * std::max(0.0, DescentSpeed);
}

void UOstraCharacterMovement::PhysFalling(float DeltaTime, int32 Iterations)
{
    if (TryAsyncStep(DeltaTime, Iterations))
    {
        return;
    }
    if (bHasGroundProbe)
    {
        RefreshGroundState();
    }
    UCharacterMovementComponent::PhysFalling(DeltaTime, Iterations);
}

// --- movement-input state and the animation record ----------------------------------------------------------------

void UOstraCharacterMovement::RefreshMovementInput(float)
{
    const FQuat ToGravity = GetGravityToWorldTransform();
    bIsMoving = Velocity.X != 0.0 || Velocity.Y != 0.0;
    bHasMoveRequest = bHasMoveRequest || !Planar2D(ToGravity.RotateVector(Acceleration)).IsZero();
    const FVector Lateral = Planar2D(ToGravity.RotateVector(Velocity));
    VelocityYawOffset = Lateral.IsZero() ? 0.0f : OstraMovementMath::NormalizeYaw(double(YawOf(Lateral)) - ActorRotation.Yaw);
    InputVelocityYawDelta = bIsMoving && bHasMoveRequest ? OstraMovementMath::NormalizeYaw(double(InputYawOffset) - VelocityYawOffset) : 0.0f;
    std::scoped_lock Lock(AnimDataLock);
    AnimData.VelocityAngle = VelocityYawOffset;
    AnimData.RequestedMoveAngle = InputVelocityYawDelta;
    AnimData.StateFlags.Set(EOstraAnimStateFlag::Moving, bIsMoving).Set(EOstraAnimStateFlag::HasMovementInput, bHasMoveRequest);
}

void UOstraCharacterMovement::FillAnimData()
{
    const FOstraCharacterMovementConfig* Config = CurrentMovementProfile ? &CurrentMovementProfile->MovementConfig : nullptr;
    const ACharacter* Character = GetCharacterOwner();
    const USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;

    EOstraLookAtMode LookAtMode = EOstraLookAtMode::None;
    if (CurrentRotationMode == EOstraRotationMode::FaceDirection)
    {
        LookAtMode = EOstraLookAtMode::KeepFacing;
    }
    else if (Config)
    {
        LookAtMode = Config->LookAtMode;
        const IOstraCharacterInterface* LookAtCharacter = Cast<IOstraCharacterInterface>(GetPawnOwner());
        if (LookAtMode == EOstraLookAtMode::None && LookAtCharacter && LookAtCharacter->HasLookAtTargets())
        {
            LookAtMode = EOstraLookAtMode::ClampToFOV;
        }
    }
    float CyclePlayRate = 1.0f;
    if (Config)
    {
        CyclePlayRate = Config->bUseCyclePlayRate && Config->VelocitySyncMode != EOstraVelocitySyncMode::AnimDriven
                            ? Config->CyclePlayRateToSpeed.GetRichCurveConst()->Eval(LocalSpeed2D)
                            : Config->RootSpeedScale;
    }
    const FOstraLocomotionAnimTransitionRules Rules = GetTopTransitionRules();
    TEnumFlags<EOstraAnimProfileFlag> ProfileFlags;
    ProfileFlags.Set(EOstraAnimProfileFlag::StrideWarping, Config && Config->bStrideWarpingEnabled)
        .Set(EOstraAnimProfileFlag::CycleStateVelocitySync, !Config || Config->bCycleStateVelocitySyncEnabled)
        .Set(EOstraAnimProfileFlag::StartTransitionsDisabled, Rules.bDisableStartTransitions)
        .Set(EOstraAnimProfileFlag::StopTransitionsDisabled, Rules.bDisableStopTransitions)
        .Set(EOstraAnimProfileFlag::PivotTransitionsDisabled, Rules.bDisablePivotTransitions)
        .Set(EOstraAnimProfileFlag::SpeedUpTransitionsEnabled, Rules.bEnableSpeedUpTransitions)
        .Set(EOstraAnimProfileFlag::SlowDownTransitionsEnabled, Rules.bEnableSlowDownTransitions)
        .Set(EOstraAnimProfileFlag::StopWithTurnTransitionsEnabled, Rules.bEnableStopWithTurnTransitions);
    TEnumFlags<EOstraAnimModeFlag> ModeFlags;
    ModeFlags.Set(EOstraAnimModeFlag::UseTargetYaw, bFaceSlideDirection)
        .Set(EOstraAnimModeFlag::FixedDirection, CurrentRotationMode == EOstraRotationMode::FaceDirection)
        .Set(EOstraAnimModeFlag::PlayingRootMotion, Mesh && Mesh->IsPlayingRootMotion())
        .Set(EOstraAnimModeFlag::UseHandIK, HandIK.bUseHandIK);

    std::scoped_lock Lock(AnimDataLock);
    FOstraLocomotionAnimData& Data = AnimData;
    Data.ComponentTransform = UpdatedComponent ? UpdatedComponent->GetComponentTransform() : FTransform();
    Data.Velocity = GetPawnOwner() ? Velocity : FVector();
    Data.Acceleration = Acceleration;
    Data.InputDirection = InputDirection;
    Data.InputValue = InputValue;
    Data.InputSize = InputSize;
    Data.InputYaw = InputAngle;
    Data.LookAtYaw = LookAtYaw;
    Data.LookAtYawMin = Config ? -Config->AimYawMax : -180.0f;
    Data.LookAtYawMax = Config ? Config->AimYawMax : 180.0f;
    Data.LookAtPitch = LookAtPitch;
    Data.ControlAimYaw = AimYaw;
    Data.ControlAimPitch = AimPitch;
    Data.AccelerationAngle = InputYawOffset;
    Data.RequestedTurnAngle = RemainingTurnAngle;
    Data.FaceTargetAngle = bFaceSlideDirection ? OstraMovementMath::NormalizeYaw(double(SlideYaw) - ActorRotation.Yaw) : TurnInPlaceAngle;
    Data.TargetYaw = SlideYaw;
    Data.MovementMode = uint8(MovementMode);
    Data.GravityDirection = GetGravityDirection();
    Data.GravityZ = GetGravityZ();
    Data.GravityScale = GetProfileGravityScale();
    Data.GroundDistance = GroundInfo.GroundDistance;
    Data.ForwardValue = float(ForwardInputValue);
    Data.RightValue = float(RightInputValue);
    Data.VelocitySyncMode = Config ? uint8(CurrentVelocitySyncMode) : 0;
    Data.RotationSyncMode = Config ? uint8(CurrentRotationSyncMode) : 0;
    Data.LookAtMode = LookAtMode;
    Data.CyclePlayRate = CyclePlayRate;
    Data.StrideInterpolationSpeed = Config ? Config->StrideInterpolationSpeed : 0.0f;
    Data.RootSpeedScale = RootSpeedScaleFactor;
    Data.StopDistance = StopDistance;
    if (bResetStopDistance)
    {
        bResetStopDistance = false;
        StopDistance = -1.0f;
    }
    Data.ProfileFlags = ProfileFlags;
    // Moving and the movement input keep what the velocity update wrote.
    Data.StateFlags.Set(EOstraAnimStateFlag::OnGround, IsMovingOnGround())
        .Set(EOstraAnimStateFlag::Crouching, IsCrouching())
        .Set(EOstraAnimStateFlag::JumpPending, bJumpPending)
        .Set(EOstraAnimStateFlag::GroundWalkable, GroundInfo.bWalkable)
        .Set(EOstraAnimStateFlag::GroundSlideable, GroundInfo.bSlideable)
        .Set(EOstraAnimStateFlag::GroundLedge, GroundInfo.bLedge);
    Data.ModeFlags = ModeFlags;
    Data.HandRightIKLocation = HandIK.HandRightIKLocation;
    Data.HandRightIKRotation = HandIK.HandRightIKRotation;
    Data.HandFlags = TEnumFlags<EOstraAnimHandFlag>().Set(EOstraAnimHandFlag::RightHand, HandIK.bUseRightHand).Set(EOstraAnimHandFlag::LeftHand, HandIK.bUseLeftHand);
    Data.HandLeftIKLocation = HandIK.HandLeftIKLocation;
    Data.HandLeftIKRotation = HandIK.HandLeftIKRotation;
}
