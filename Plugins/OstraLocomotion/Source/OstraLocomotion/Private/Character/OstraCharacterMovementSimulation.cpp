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
// Tests each component by itself, so with a tolerance of 1e-4 the vector (1e-4, 1e-4, 1e-4) still
// counts as zero although it is longer than that.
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
    // The clamp keeps a long frame from passing the target: from 0.9 toward 1 at speed 2 over 0.1
    // s, the step of 0.2 is cut to 0.1.
    return Value + FMath::Clamp(Difference, -MaxStep, MaxStep);
}

} // namespace

// Supplies the frame in which CalcVelocity turns the root speed into a world velocity. The
// character's mesh is preferred and the updated component stands in for it; with neither, the
// answer is false and the root speed is used unrotated and unscaled.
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
    return OstraRotationRules::MayTurnOvershoot(VelocityInput.LocalSpeed2D, InputShaping.InputSize, InputShaping.TurnInPlaceAngle,
                                                TransitionRulesStack.empty() ? nullptr : &TransitionRulesStack.front().TransitionRules,
                                                RootSpeeds.StopTransitionWeight);
}

float UOstraCharacterMovement::ComputeTurnYawRate() const
{
    // The turn speed is looked up by the size of the remaining turn, and the signed angle is
    // passed beside it to carry the side.
    return OstraRotationRules::TurnYawRate(VelocityInput.RemainingTurnAngle, GetRotationSpeedForTurnAngle(std::abs(VelocityInput.RemainingTurnAngle)),
                                           RootSpeeds.RootYawSpeed, RootSpeeds.RootYawSpeedWeight, RootSpeeds.RootSpeedScaleFactor,
                                           AppliedCombatRotationSpeedScale);
}

void UOstraCharacterMovement::LimitYawRateToRemainingTurn(float TimeStep)
{
    VelocityInput.YawRate = OstraRotationRules::LimitYawRateToRemainingTurn(VelocityInput.YawRate, VelocityInput.RemainingTurnAngle, TimeStep);
}

// Takes the direction for animation-driven movement from the facing instead of the stick: the
// forward vector, turned by what the yaw rate covers this frame. Input matters just as zero or
// not, so its size does not reach the result. RemainingTurnAngle and YawRate must be up to date,
// which is why ConsumeInputVector sets both before the call.
FVector UOstraCharacterMovement::AnimDrivenInputDirection(const FVector& Input) const
{
    if (Input.IsZero() || !UpdatedComponent)
    {
        return FVector();
    }
    const float MaxTurn = LocomotionModes.CurrentMovementProfile ? LocomotionModes.CurrentMovementProfile->MovementConfig.InAirMaxRequestedTurnAngle : 180.0f;
    // A turn larger than the profile allows in the air gives no input at all. Without a profile
    // the limit is 180 degrees.
    if (IsFalling() && std::abs(VelocityInput.RemainingTurnAngle) > MaxTurn)
    {
        return FVector();
    }
    const float Limit = std::abs(VelocityInput.RemainingTurnAngle);
    // YawRate is in radians per second, hence the conversion. 2 rad/s over 0.02 s is about 2.29
    // degrees, cut to 1.5 if that is all that remains; at a standstill the facing is used
    // unturned.
    const float Step = std::abs(VelocityInput.LocalSpeed2D) <= 1e-4f
                           ? 0.0f
                           : FMath::Clamp(float(FMath::RadiansToDegrees(VelocityInput.YawRate)) * FrameDeltaTime, -Limit, Limit);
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

// Keeps a list of the walls being touched, with an average normal that TestWallNormals reads. A
// blocking hit on a surface that is not walkable is added unless the list already holds a contact
// near it and one with a similar normal. RefreshWallHits drops contacts again as the character
// moves away.
void UOstraCharacterMovement::HandleWallHit(const FHitResult& Hit)
{
    if (!bEnableWallHitResponse || !Hit.bBlockingHit || IsWalkable(Hit))
    {
        return;
    }
    const FQuat ToGravity = GetGravityToWorldTransform();
    const double HalfHeight = GetUpdatedHalfHeight();
    // A sweep that is stopped at Time 0 has travelled no distance, so it is treated like one that
    // starts in penetration.
    const bool bNewAtStart = Hit.bStartPenetrating || Hit.Time == 0.0;
    FVector Sum;
    bool bNear = false;
    bool bSimilar = false;
    for (const FHitResult& Listed : WallContacts.WallHits)
    {
        Sum += Listed.Normal;
        // A hit that began inside something matches only hits that did too.
        if (bNewAtStart && !(Listed.bStartPenetrating || Listed.Time == 0.0))
        {
            continue;
        }
        // After this rotation X and Y are lateral and Z runs along gravity, so the distance and
        // height limits hold under custom gravity too.
        const FVector Offset = ToGravity.RotateVector(Hit.Location - Listed.Location);
        bNear |= Planar2D(Offset).Size() <= double(WallHitMaxDistance) && std::abs(Offset.Z) <= HalfHeight;
        bSimilar |= Hit.Normal.Dot(Listed.Normal) > double(WallNewHitNormalMaxDot);
    }
    if (!(bNear && bSimilar))
    {
        FHitResult Added = Hit;
        if (bNewAtStart)
        {
            // The stored normal points back along the sweep instead of being the hit's own: a
            // sweep toward (1, 0, 0) stores (-1, 0, 0), which opposes the attempted move.
            Added.Normal = (Hit.TraceStart - Hit.TraceEnd).GetSafeNormal();
        }
        Sum += Added.Normal;
        WallContacts.WallHits.push_back(Added);
    }
    // Opposite walls cancel: (1, 0, 0) and (-1, 0, 0) sum to zero, which has no direction and is
    // kept as it is. (1, 0, 0) and (0, 1, 0) average to about (0.71, 0.71, 0).
    WallContacts.WallHitsAverageNormal = Sum.SizeSquared() > 1e-8 ? Sum.GetSafeNormal() : Sum;
}

// Drops the contacts the character has left behind and rebuilds the average from the rest. The
// distance runs from the component's present location to the stored hit location, under the same
// limits that HandleWallHit applies between two contacts.
void UOstraCharacterMovement::RefreshWallHits()
{
    if (!UpdatedComponent)
    {
        return;
    }
    const FQuat ToGravity = GetGravityToWorldTransform();
    const FVector Location = GetUpdatedLocation();
    const double HalfHeight = GetUpdatedHalfHeight();
    std::erase_if(WallContacts.WallHits, [&](const FHitResult& Listed) {
        const FVector Offset = ToGravity.RotateVector(Listed.Location - Location);
        return Planar2D(Offset).Size() > double(WallHitMaxDistance) || std::abs(Offset.Z) > HalfHeight;
    });
    FVector Sum;
    for (const FHitResult& Listed : WallContacts.WallHits)
    {
        Sum += Listed.Normal;
    }
    WallContacts.WallHitsAverageNormal = Sum.GetSafeNormal();
}

// Answers true when a wall blocks Direction, and false when the way is open or the move can slide;
// bOutSliding and RunningFactor then tell how much of it survives. Direction must be lateral in
// the gravity frame. An open way leaves both outputs untouched, so the caller has to set them
// beforehand, as ConsumeInputVector does.
bool UOstraCharacterMovement::TestWallNormals(const FVector& Direction, float& RunningFactor, bool& bOutSliding) const
{
    const FQuat ToGravity = GetGravityToWorldTransform();
    const auto TestOne = [&](const FVector& Normal) {
        const FVector N = Planar2D(ToGravity.RotateVector(Normal)).GetSafeNormal();
        // Normals point away from the wall, so moving into it gives a negative T. What remains
        // along the wall is sqrt(1 - T * T): for a unit direction T = -0.6 leaves 0.8 of the move,
        // and further contacts multiply the factor again.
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
    for (const FHitResult& Listed : WallContacts.WallHits)
    {
        if (!TestOne(Listed.Normal))
        {
            return true;
        }
    }
    // The average is tested as well because two walls that each allow a slide can close the way
    // together. Moving along (1, 0) against the normals (-0.6, 0.8) and (-0.6, -0.8) gives -0.6
    // twice, but their average (-1, 0) gives -1.
    return !WallContacts.WallHits.empty() && !TestOne(WallContacts.WallHitsAverageNormal);
}

// Below 1 the block amount simply rises or falls. At 1 it latches: input stays fully blocked while
// the release timer climbs to 1, and being blocked again winds the timer back. With an unblocking
// speed of 2, half a second of free way releases it, and the amount then drops from 1 to 0 at
// once.
void UOstraCharacterMovement::UpdateWallBlockAmount(bool bBlocked, float DeltaTime)
{
    const float Speed = bBlocked ? WallHitBlockingInterpolator : WallHitUnblockingInterpolator;
    if (WallBlock.WallBlockAmount < 1.0f)
    {
        WallBlock.WallBlockAmount = InterpConstant(WallBlock.WallBlockAmount, bBlocked ? 1.0f : 0.0f, DeltaTime, Speed);
        return;
    }
    WallBlock.WallBlockReleaseTimer = InterpConstant(WallBlock.WallBlockReleaseTimer, bBlocked ? 0.0f : 1.0f, DeltaTime, Speed);
    if (WallBlock.WallBlockReleaseTimer >= 1.0f)
    {
        WallBlock.WallBlockAmount = 0.0f;
        WallBlock.WallBlockReleaseTimer = 0.0f;
    }
}

// --- input shaping and facing -------------------------------------------------------------------------------------

FVector UOstraCharacterMovement::ConsumeInputVector()
{
    // Cleared at the start because the wall tests below run under conditions, and TestWallNormals
    // leaves the sliding flag alone when no wall is in the way.
    WallBlock.bInputWallBlocked = WallBlock.bInputWallSliding = WallBlock.bRootMotionWallBlocked = WallBlock.bRootMotionWallSliding = false;
    APawn* Pawn = GetPawnOwner();
    FVector Input = Pawn ? Pawn->ConsumeMovementInputVector() : FVector();
    const bool bRotateForGravity = HasCustomGravity() && !IgnoresGravityForInput();
    if (bRotateForGravity)
    {
        Input = GetGravityToWorldTransform().RotateVector(Input);
    }

    // Saved before the shaped values overwrite them: the size and angle changes, the input-changed
    // notice and the flick guard all need the values of the last call.
    const float PreviousSize = InputShaping.InputSize;
    const float PreviousAngle = VelocityInput.InputAngle;
    const FOstraShapedInput Shaped = OstraInputShaping::Shape(Input, PreviousSize, PreviousAngle, InputShaping.OverrideInputSize);
    const bool bHasInput = Shaped.bHasInput;
    // The input-changed listeners see this frame's size and angle before the deltas and the flick guard.
    InputShaping.InputSize = Shaped.Size;
    VelocityInput.InputDirection = Shaped.Direction;
    VelocityInput.InputAngle = Shaped.Angle;
    if (bHasInput != (PreviousSize > 1e-8f))
    {
        OnMovementInputChanged.Broadcast();
    }
    InputShaping.InputSizeDelta = Shaped.SizeDelta;
    InputShaping.InputAngleDelta = Shaped.AngleDelta;
    if (Shaped.bFlickThroughCentre)
    {
        // The frame counts as no input while the old angle is kept, so passing through the centre
        // does not swing the character round. The zero size makes this call's result zero and
        // serves as the previous size next time.
        VelocityInput.InputAngle = PreviousAngle;
        InputShaping.InputSize = 0.0f;
    }

    const FOstraCharacterMovementConfig* Config = LocomotionModes.CurrentMovementProfile ? &LocomotionModes.CurrentMovementProfile->MovementConfig : nullptr;
    VelocityInput.InputValue = Config ? Config->InputSizeToInputValue.GetRichCurveConst()->Eval(InputShaping.InputSize) : InputShaping.InputSize;
    // A negative override means that none is set. With input present, an override replaces the
    // value read from the curve.
    if (InputShaping.OverrideInputSize >= 0.0f && bHasInput)
    {
        VelocityInput.InputValue = InputShaping.OverrideInputSize;
    }
    // Has to come before the turn code below, since MayTurnOvershoot and AnimDrivenInputDirection
    // read the lateral speed.
    VelocityInput.LocalVelocity = GetGravityToWorldTransform().RotateVector(Velocity);
    VelocityInput.LocalSpeed2D = float(Planar2D(VelocityInput.LocalVelocity).Size());

    float EffectiveSize = InputShaping.InputSize;
    if (bEnableWallHitResponse)
    {
        WallBlock.InputWallFactor = 1.0f;
        WallBlock.RootMotionWallFactor = 1.0f;
        float Running = 1.0f;
        if (RootSpeeds.RootSpeedWeight > 0.0f && LocomotionModes.CurrentVelocitySyncMode == EOstraVelocitySyncMode::AnimDriven && UpdatedComponent)
        {
            const FVector Root = GetUpdatedQuat().RotateVector(FVector(RootSpeeds.RootSpeed[0], RootSpeeds.RootSpeed[1], 0.0));
            // Scaling the direction by the share left to the root motion weakens its wall test: at
            // an override weight of 0.5 a head-on dot of -1 becomes -0.5, and at weight 1 the
            // direction is zero.
            WallBlock.bRootMotionWallBlocked =
                TestWallNormals(Planar2D(Root).GetSafeNormal() * double(1.0f - InputShaping.SpeedOverrideWeight), Running, WallBlock.bRootMotionWallSliding);
            if (WallBlock.bRootMotionWallBlocked)
            {
                WallBlock.RootMotionWallFactor = 0.0f;
            }
            else if (WallBlock.bRootMotionWallSliding)
            {
                WallBlock.RootMotionWallFactor = Running;
            }
        }
        if (InputShaping.InputSize > 0.0f)
        {
            WallBlock.bInputWallBlocked = TestWallNormals(VelocityInput.InputDirection, Running, WallBlock.bInputWallSliding);
            if (WallBlock.bInputWallBlocked)
            {
                WallBlock.InputWallFactor = 0.0f;
            }
            else if (WallBlock.bInputWallSliding)
            {
                WallBlock.InputWallFactor = Running;
            }
        }
        // Without input the block amount is held as it stands rather than released.
        if (bHasInput)
        {
            UpdateWallBlockAmount(WallBlock.bInputWallBlocked || WallBlock.bRootMotionWallBlocked, FrameDeltaTime);
        }
        // The stricter of the two wall factors counts, then the block amount: size 1, factors 0.8
        // and 1 and an amount of 0.25 give 0.8 * 0.75 = 0.6.
        EffectiveSize *= std::min(WallBlock.InputWallFactor, WallBlock.RootMotionWallFactor) * (1.0f - WallBlock.WallBlockAmount);
    }

    FVector Result = VelocityInput.InputDirection * double(EffectiveSize);
    if (LocomotionModes.CurrentRotationMode == EOstraRotationMode::FaceVelocity)
    {
        // The turn comes from the input's angle and not from the shortened result, so a character
        // held by a wall still gets a yaw rate toward its input.
        VelocityInput.RemainingTurnAngle = OstraMovementMath::NormalizeYaw(double(VelocityInput.InputAngle) - AimState.ActorRotation.Yaw);
        VelocityInput.YawRate = ComputeTurnYawRate();
        if (LocomotionModes.CurrentVelocitySyncMode == EOstraVelocitySyncMode::AnimDriven)
        {
            // Returned without the turn back from the gravity frame, because this direction is
            // built from the component's facing and not from the rotated input.
            return AnimDrivenInputDirection(Result);
        }
        if (!MayTurnOvershoot())
        {
            LimitYawRateToRemainingTurn(FrameDeltaTime);
        }
    }
    return bRotateForGravity ? GetWorldToGravityTransform().RotateVector(Result) : Result;
}

// Takes the facing from the first source that applies: root motion, a warp blend, the engine's
// rule outside FaceVelocity, the slide direction, then this frame's yaw step. DeltaRotation is
// passed on to the engine's version and otherwise stays as the caller set it.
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
        // Root motion that lets physics rotate follows the controller. Without a controller the
        // pawn keeps its rotation, and without a pawn the given rotation is answered.
        return Controller ? Controller->GetDesiredRotation() : (Pawn ? Pawn->GetActorRotation() : CurrentRotation);
    }
    if (IsWarpBlending())
    {
        return Facing(GetWarpYaw());
    }
    if (LocomotionModes.CurrentRotationMode != EOstraRotationMode::FaceVelocity)
    {
        return UCharacterMovementComponent::ComputeOrientToMovementRotation(CurrentRotation, DeltaTime, DeltaRotation);
    }
    if (GroundState.bFaceSlideDirection)
    {
        return Facing(GroundState.SlideYaw);
    }
    const std::optional<double> Step = OstraRotationRules::FacingYawStep(DeltaTime, VelocityInput.YawRate, MayTurnOvershoot(), AimState.AimYaw,
                                                                         VelocityInput.RemainingTurnAngle, LocomotionModes.CurrentRotationSyncMode);
    if (!Step)
    {
        return UCharacterMovementComponent::ComputeOrientToMovementRotation(CurrentRotation, DeltaTime, DeltaRotation);
    }
    const FRotator InGravity = (GetWorldToGravityTransform() * CurrentRotation.Quaternion()).Rotator();
    // ClampAxis wraps the sum into the range from 0 to 360: a yaw of 350 plus a step of 20 becomes
    // 10.
    return Facing(FRotator::ClampAxis(InGravity.Yaw + *Step));
}

// --- velocity -----------------------------------------------------------------------------------------------------

void UOstraCharacterMovement::CalcVelocity(float DeltaTime, float Friction, bool bFluid, float BrakingDeceleration)
{
    // The engine's velocity update runs in the middle of this method. Profile speeds and wall
    // contacts are refreshed before it; afterwards its velocity may be replaced by the animation's
    // root speed and, in a rising jump, turned to the facing.
    UpdateProfileSpeeds();
    RefreshWallHits();
    const FOstraCharacterMovementConfig* Config = LocomotionModes.CurrentMovementProfile ? &LocomotionModes.CurrentMovementProfile->MovementConfig : nullptr;

    // Sliding: input does not accelerate, and the ground brakes as the air would.
    const bool bSliding = GroundState.bSlideOnSlope || GroundState.bSlideOffEdge;
    // Put back after the engine call: sliding hides the input from the engine's update alone,
    // while RefreshMovementInput and FillAnimData still read the real acceleration.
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
    if (LocomotionModes.CurrentVelocitySyncMode != EOstraVelocitySyncMode::None && RootSpeeds.RootSpeedWeight > 1e-4f &&
        (RootSpeeds.RootSpeedWeightDelta > 0.0f || std::abs(RootSpeeds.RootSpeedWeight - 1.0f) <= 1e-4f))
    {
        // Reached while the root speed is fading in or at full weight. During a fade-out, for
        // example at weight 0.5 with a negative delta, the engine's velocity stands.
        FQuat MeshRotation;
        FVector MeshScale;
        FVector Root =
            FVector(RootSpeeds.RootSpeed[0], RootSpeeds.RootSpeed[1], 0.0) * double(RootSpeeds.RootSpeedScaleFactor * AppliedCombatMovementSpeedScale);
        if (GetRootSpeedMeshTransform(MeshRotation, MeshScale))
        {
            if (!Config || Config->bCharacterScaleAffectsRootSpeed)
            {
                // Scaled before the rotation because the scale belongs to the mesh's own axes.
                Root = Root * MeshScale;
            }
            Root = MeshRotation.RotateVector(Root);
        }
        // ConsumeInputVector stores InputDirection in the gravity frame; it is turned back here
        // because Root and Velocity are world vectors.
        const FVector Direction = GetWorldToGravityTransform().RotateVector(VelocityInput.InputDirection);
        const FVector InputVelocity = Direction * double(InputShaping.InputSize * StepSpeeds.CurrentMaxSpeed);
        // False when there is no input and the profile lets the animation drive without it.
        // SpeedAnimDriven then takes the branch with the whole root vector, since projecting it on
        // a zero direction would give no speed.
        const bool bFollowInput = !IsNearlyZeroVector(VelocityInput.InputDirection, 1e-4) || !Config || !Config->bAnimDrivenWithoutInput;
        if (LocomotionModes.CurrentVelocitySyncMode == EOstraVelocitySyncMode::SpeedAnimDriven && bFollowInput)
        {
            // The animation supplies the speed and the input the direction; root motion against
            // the input counts as 0. A root speed of 300 at 60 degrees from the input gives 150.
            // With an input velocity of 400 and an override weight of 0.25 the result is 100 +
            // 112.5 = 212.5.
            const double Speed = std::max(0.0, Direction.Dot(Root));
            Velocity = InputVelocity * double(InputShaping.SpeedOverrideWeight) + Direction * (Speed * double(1.0f - InputShaping.SpeedOverrideWeight));
        }
        else
        {
            Velocity = InputVelocity * double(InputShaping.SpeedOverrideWeight) + Root * double(1.0f - InputShaping.SpeedOverrideWeight);
        }
    }
    // A rising jump under velocity sync follows the facing.
    if (LocomotionModes.CurrentVelocitySyncMode != EOstraVelocitySyncMode::None && IsFalling() && VelocityInput.LocalVelocity.Z > 1e-4 && UpdatedComponent)
    {
        // Vertical speed and the amount of lateral speed are kept, and the lateral part is pointed
        // along the facing. With Z up and the facing along X, (300, 400, 200) becomes (500, 0,
        // 200). Forward is flattened first so that a tilted facing adds no vertical speed.
        const FVector Up = GetGravityDirection() * -1.0;
        const double Vertical = Velocity.Dot(Up);
        const FVector Lateral = Velocity - Up * Vertical;
        FVector Forward = GetUpdatedQuat().RotateVector(FVector::ForwardVector());
        Forward = (Forward - Up * Forward.Dot(Up)).GetSafeNormal();
        Velocity = Forward * Lateral.Size() + Up * Vertical;
    }
    // For a requested velocity the local speed, turn and input value are derived again from the
    // velocity just computed; otherwise those from ConsumeInputVector stay.
    if (!bHasRequestedVelocity)
    {
        return;
    }
    VelocityInput.LocalVelocity = GetGravityToWorldTransform().RotateVector(Velocity);
    VelocityInput.LocalSpeed2D = float(Planar2D(VelocityInput.LocalVelocity).Size());
    if (LocomotionModes.CurrentRotationMode == EOstraRotationMode::FaceVelocity)
    {
        VelocityInput.RemainingTurnAngle = OstraMovementMath::NormalizeYaw(double(VelocityInput.InputAngle) - AimState.ActorRotation.Yaw);
        if (VelocityInput.LocalSpeed2D > 1e-8f)
        {
            VelocityInput.YawRate = ComputeTurnYawRate();
            if (!MayTurnOvershoot())
            {
                // Limited over the time of this step, where ConsumeInputVector uses
                // FrameDeltaTime.
                LimitYawRateToRemainingTurn(DeltaTime);
            }
        }
    }
    VelocityInput.InputValue = Config ? Config->InputSizeToSpeed.GetRichCurveConst()->Eval(VelocityInput.LocalSpeed2D) : 0.0f;
}

// --- ground probe and slides --------------------------------------------------------------------------------------

bool UOstraCharacterMovement::IsFloorWalkableForMovement(const FFindFloorResult& Floor) const
{
    // A ground probe, when there is one, decides in place of the engine's floor result, under the
    // fall rule that RefreshGroundState last stored.
    return ProbeInput.bHasGroundProbe ? ProbeInput.GroundProbe.HoldsCharacter(GroundState.bProbeFallsWhenNotWalkable) : Floor.IsWalkableFloor();
}

bool UOstraCharacterMovement::ShouldFallFromGroundProbe(float StepHeight) const
{
    return ProbeInput.bHasGroundProbe && ProbeInput.GroundProbe.ShouldFall(StepHeight, GroundState.bProbeFallsWhenNotWalkable);
}

bool UOstraCharacterMovement::IsStepSurfaceWalkable(const FHitResult& Hit) const
{
    if (ProbeInput.bHasGroundProbe)
    {
        // With a capsule (always, for the live component) the probe's step-surface rule is its jumpable test.
        return ProbeInput.GroundProbe.IsGroundJumpable();
    }
    if (ExternalTarget.bHasExternalTargetLocation && UpdatedComponent)
    {
        const FVector Up = GetGravityDirection() * -1.0;
        const auto Across = [&Up](const FVector& V) { return (V - Up * V.Dot(Up)).GetSafeNormal(); };
        const FVector Location = GetUpdatedLocation();
        // 0.70710677 is the cosine of 45 degrees. The surface counts as walkable when, measured
        // across gravity, it lies within 45 degrees of the way to the external target, whatever
        // its slope; other surfaces go to the engine's test.
        if (Across(Hit.ImpactPoint - Location).Dot(Across(ExternalTarget.ExternalTargetLocation - Location)) > 0.70710677)
        {
            return true;
        }
    }
    return UCharacterMovementComponent::IsWalkable(Hit);
}

void UOstraCharacterMovement::RefreshGroundState()
{
    // Saved before the new values are read. The previous bProbeBlocksJump is what shows further
    // down that a jump block has just ended.
    GroundState.bPreviousSlideOnSlope = GroundState.bSlideOnSlope;
    GroundState.bPreviousSlideOffEdge = GroundState.bSlideOffEdge;
    GroundState.bPreviousProbeBlocksJump = GroundState.bProbeBlocksJump;
    GroundState.bPreviousProbeFallsWhenNotWalkable = GroundState.bProbeFallsWhenNotWalkable;
    if (TraversalComponent)
    {
        // The slide tests below need both the evaluated probe and the ledge flag, so these are
        // brought up to date first.
        TraversalComponent->EvaluateGroundProbe(ProbeInput.GroundProbe);
        GroundState.bProbeAllowsLedgeLanding = TraversalComponent->GetProbeAllowsLedgeLanding();
        GroundState.bProbeBlocksJump = TraversalComponent->GetProbeBlocksJump();
        GroundState.bProbeFallsWhenNotWalkable = TraversalComponent->GetProbeFallsWhenNotWalkable();
    }
    else
    {
        GroundState.bProbeAllowsLedgeLanding = GroundState.bProbeBlocksJump = GroundState.bProbeFallsWhenNotWalkable = false;
    }
    const bool bOnDefaultLand = MovementMode == DefaultLandMovementMode;
    GroundState.bSlideOnSlope = ProbeInput.bHasGroundProbe && ProbeInput.GroundProbe.SlidesOnSlope(bOnDefaultLand);
    GroundState.bSlideOffEdge = ProbeInput.bHasGroundProbe && ProbeInput.GroundProbe.SlidesOffEdge(bOnDefaultLand, GroundState.bProbeAllowsLedgeLanding);
    if (GroundState.bProbeBlocksJump)
    {
        const FVector Up = GetGravityDirection() * -1.0;
        const FVector Lateral = (Velocity - Up * Velocity.Dot(Up)).GetSafeNormal();
        const float Yaw = YawOf(GetGravityToWorldTransform().RotateVector(Lateral));
        // The slide's yaw is taken when it is less than 90 degrees from the facing, so a character
        // sliding backwards is not spun round. Otherwise SlideYaw and the flag keep their last
        // values.
        if (!Lateral.IsZero() && std::abs(OstraMovementMath::NormalizeYaw(double(Yaw) - AimState.ActorRotation.Yaw)) < 90.0f)
        {
            GroundState.SlideYaw = Yaw;
            GroundState.bFaceSlideDirection = true;
        }
    }
    else if (GroundState.bPreviousProbeBlocksJump)
    {
        // Runs at the first refresh after the block has ended.
        GroundState.bFaceSlideDirection = false;
    }
}

void UOstraCharacterMovement::ResetGroundState(float DeltaTime, int32 Iterations)
{
    // Clearing the previous jump block too means that the next refresh sees no block ending, so
    // the facing flag which that would release is cleared here directly.
    GroundState.bSlideOnSlope = false;
    GroundState.bProbeBlocksJump = false;
    GroundState.bPreviousProbeBlocksJump = false;
    if (TraversalComponent)
    {
        TraversalComponent->OnNoGroundProbe(DeltaTime, Iterations);
    }
    StopSlides();
    GroundState.bFaceSlideDirection = false;
}

void UOstraCharacterMovement::StopSlides()
{
    GroundState.SlopeSlideMomentum = GroundState.SlopeSlideVelocity = GroundState.EdgeSlideMomentum = GroundState.EdgeSlideVelocity = FVector();
}

// Advances one slide by a step and answers the velocity to add to InVelocity. Momentum is the
// speed gained along the slide; State is the push collected while the character still moves
// against it. Both live on between steps, so a second call in the same step would advance the
// slide twice. An active slide builds them up, an inactive one runs them down.
FVector UOstraCharacterMovement::IntegrateSlide(const FVector& InVelocity, float DeltaTime, bool bActive, float SlideAcceleration, float SlideDeceleration,
                                                float ViscousDrag, FVector& State, FVector& Momentum, FVector Direction)
{
    const double T = DeltaTime;
    const auto Drag = [&](const FVector& N) {
        if (ViscousDrag > 0.0f)
        {
            // Drag grows with the square of the speed: a momentum of 100, a drag of 0.001 and a
            // step of 0.1 s take off 10000 * 0.001 * 0.1 = 1.
            Momentum -= N * (Momentum.SizeSquared() * double(ViscousDrag) * T);
        }
    };
    if (bActive)
    {
        const double U = Direction.Dot(InVelocity);
        // The character still moves against the slide, so the push grows and no momentum is
        // gained. With U = -100, a deceleration of 500 and 0.02 s, State goes from 0 to 10, and
        // adding it leaves -90 along the slide.
        if (Direction.Dot(State) + U < 0.0)
        {
            State += Direction * (double(SlideDeceleration) * T);
            Momentum = FVector();
            return State;
        }
        Momentum += Direction * (double(SlideAcceleration) * T);
        Drag(Direction);
        // Speed left against the slide is cancelled, so that the sum moves at the momentum's
        // speed: U = -50 and a momentum of 20 answer 70, and -50 + 70 = 20.
        return U < 0.0 ? Momentum + Direction * -U : Momentum;
    }
    // Momentum runs down first, and State waits until it is gone. A reduction that would reverse
    // the direction ends at zero: a momentum of 5 less 500 * 0.02 = 10 becomes 0, not -5.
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
    // Direction is now that of whatever ran down. If nothing was left it is zero, which makes U 0
    // and leads to the last return.
    const double U = Direction.Dot(InVelocity);
    if (Direction.Dot(State) + U < 0.0)
    {
        return State + Momentum;
    }
    return U < 0.0 ? Momentum + Direction * -U : Momentum;
}

FVector UOstraCharacterMovement::ComputeSlideVelocity(const FVector& InVelocity, float DeltaTime)
{
    // Stays zero without a slope slide; IntegrateSlide then takes the direction from the momentum
    // or push that is left.
    FVector SlopeDirection;
    if (GroundState.bSlideOnSlope)
    {
        SlopeDirection = ProbeInput.GroundProbe.SlopeSlideDirection;
        if (ProbeInput.GroundProbe.bSlope)
        {
            const FVector Up = GetGravityDirection() * -1.0;
            // Flattened across gravity so that the slide adds no vertical speed, and brought back
            // to length 1 so that the slope's angle does not weaken it.
            SlopeDirection = (SlopeDirection - Up * SlopeDirection.Dot(Up)).GetSafeNormal();
        }
    }
    // TraversalValues holds acceleration, deceleration and drag, in 0 to 2 for the edge slide and
    // in 3 to 5 for the slope slide. Both slides are advanced even when their answer is not added
    // below, so they go on running down.
    const FVector Slope = IntegrateSlide(InVelocity, DeltaTime, GroundState.bSlideOnSlope, ProbeInput.TraversalValues[3], ProbeInput.TraversalValues[4],
                                         ProbeInput.TraversalValues[5], GroundState.SlopeSlideVelocity, GroundState.SlopeSlideMomentum, SlopeDirection);
    const FVector Edge = IntegrateSlide(InVelocity, DeltaTime, GroundState.bSlideOffEdge, ProbeInput.TraversalValues[0], ProbeInput.TraversalValues[1],
                                        ProbeInput.TraversalValues[2], GroundState.EdgeSlideVelocity, GroundState.EdgeSlideMomentum,
                                        GroundState.bSlideOffEdge ? ProbeInput.GroundProbe.EdgeSlideDirection : FVector());
    FVector Result = InVelocity;
    // The slope's answer may be added after its slide has ended, which lets the slide fade out;
    // the edge's is added just while that slide is active.
    if ((MovementMode == DefaultLandMovementMode || std::abs(RootSpeeds.RootSpeedWeight - 1.0f) <= 1e-4f) && !IsNearlyZeroVector(Slope, 1e-4))
    {
        Result += Slope;
    }
    if (GroundState.bSlideOffEdge && !IsNearlyZeroVector(Edge, 1e-4))
    {
        Result += Edge;
    }
    return Result;
}

void UOstraCharacterMovement::BeginWalkingIteration(float)
{
    // Refreshes the slide flags that CalcVelocity and ComputeSlideVelocity read, so it has to come
    // before them in an iteration.
    if (ProbeInput.bHasGroundProbe)
    {
        RefreshGroundState();
    }
}

void UOstraCharacterMovement::AdjustVelocityBeforeMove(float TimeTick)
{
    if (ProbeInput.bHasGroundProbe)
    {
        // The call also advances the stored slide momentum, so it belongs in a step once.
        Velocity = ComputeSlideVelocity(Velocity, TimeTick);
    }
}

void UOstraCharacterMovement::EndWalkingIteration(float TimeTick, const FVector& OldLocation)
{
    if (!ProbeInput.bHasGroundProbe || !UpdatedComponent || TimeTick <= 0.0f)
    {
        return;
    }
    const FVector Down = GetGravityDirection();
    // Dropping 5 units in 0.02 s gives a descent speed of 250; rising counts as 0 on the next
    // line. The guard above keeps a zero time out of the division.
    const double DescentSpeed = (GetUpdatedLocation() - OldLocation).Dot(Down) / double(TimeTick);
    GroundState.GroundVelocityWithDescent = Velocity + Down * std::max(0.0, DescentSpeed);
}

void UOstraCharacterMovement::PhysFalling(float DeltaTime, int32 Iterations)
{
    // When the asynchronous step takes over, neither the probe refresh nor the engine's falling
    // runs here.
    if (TryAsyncStep(DeltaTime, Iterations))
    {
        return;
    }
    if (ProbeInput.bHasGroundProbe)
    {
        RefreshGroundState();
    }
    UCharacterMovementComponent::PhysFalling(DeltaTime, Iterations);
}

// --- movement-input state and the animation record ----------------------------------------------------------------

void UOstraCharacterMovement::RefreshMovementInput(float)
{
    const FQuat ToGravity = GetGravityToWorldTransform();
    // Tests world X and Y without a tolerance, so motion along world Z alone is not counted as
    // moving.
    bIsMoving = Velocity.X != 0.0 || Velocity.Y != 0.0;
    // A request set earlier is kept and acceleration can add one; this method does not clear it.
    VelocityInput.bHasMoveRequest = VelocityInput.bHasMoveRequest || !Planar2D(ToGravity.RotateVector(Acceleration)).IsZero();
    const FVector Lateral = Planar2D(ToGravity.RotateVector(Velocity));
    InputShaping.VelocityYawOffset = Lateral.IsZero() ? 0.0f : OstraMovementMath::NormalizeYaw(double(YawOf(Lateral)) - AimState.ActorRotation.Yaw);
    InputShaping.InputVelocityYawDelta = bIsMoving && VelocityInput.bHasMoveRequest
                                             ? OstraMovementMath::NormalizeYaw(double(VelocityInput.InputYawOffset) - InputShaping.VelocityYawOffset)
                                             : 0.0f;
    // AnimData is written under this lock here and in FillAnimData.
    std::scoped_lock Lock(AnimDataLock);
    AnimData.VelocityAngle = InputShaping.VelocityYawOffset;
    AnimData.RequestedMoveAngle = InputShaping.InputVelocityYawDelta;
    AnimData.StateFlags.Set(EOstraAnimStateFlag::Moving, bIsMoving).Set(EOstraAnimStateFlag::HasMovementInput, VelocityInput.bHasMoveRequest);
}

// Works out modes, rules and flags first, then copies the component's state into AnimData under
// one lock, so that a reader holding the same lock does not see a half-written record. Without a
// current profile the record is still filled, from the defaults beside each value.
void UOstraCharacterMovement::FillAnimData()
{
    const FOstraCharacterMovementConfig* Config = LocomotionModes.CurrentMovementProfile ? &LocomotionModes.CurrentMovementProfile->MovementConfig : nullptr;
    const ACharacter* Character = GetCharacterOwner();
    const USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;

    // FaceDirection wins over the profile. Otherwise the profile's mode counts, except that None
    // becomes ClampToFOV while the character has look-at targets; without a profile it stays None.
    EOstraLookAtMode LookAtMode = EOstraLookAtMode::None;
    if (LocomotionModes.CurrentRotationMode == EOstraRotationMode::FaceDirection)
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
                            ? Config->CyclePlayRateToSpeed.GetRichCurveConst()->Eval(VelocityInput.LocalSpeed2D)
                            : Config->RootSpeedScale;
    }
    const FOstraLocomotionAnimTransitionRules Rules = GetTopTransitionRules();
    TEnumFlags<EOstraAnimProfileFlag> ProfileFlags;
    // Without a profile stride warping is off and cycle velocity sync is on.
    ProfileFlags.Set(EOstraAnimProfileFlag::StrideWarping, Config && Config->bStrideWarpingEnabled)
        .Set(EOstraAnimProfileFlag::CycleStateVelocitySync, !Config || Config->bCycleStateVelocitySyncEnabled)
        .Set(EOstraAnimProfileFlag::StartTransitionsDisabled, Rules.bDisableStartTransitions)
        .Set(EOstraAnimProfileFlag::StopTransitionsDisabled, Rules.bDisableStopTransitions)
        .Set(EOstraAnimProfileFlag::PivotTransitionsDisabled, Rules.bDisablePivotTransitions)
        .Set(EOstraAnimProfileFlag::SpeedUpTransitionsEnabled, Rules.bEnableSpeedUpTransitions)
        .Set(EOstraAnimProfileFlag::SlowDownTransitionsEnabled, Rules.bEnableSlowDownTransitions)
        .Set(EOstraAnimProfileFlag::StopWithTurnTransitionsEnabled, Rules.bEnableStopWithTurnTransitions);
    TEnumFlags<EOstraAnimModeFlag> ModeFlags;
    ModeFlags.Set(EOstraAnimModeFlag::UseTargetYaw, GroundState.bFaceSlideDirection)
        .Set(EOstraAnimModeFlag::FixedDirection, LocomotionModes.CurrentRotationMode == EOstraRotationMode::FaceDirection)
        .Set(EOstraAnimModeFlag::PlayingRootMotion, Mesh && Mesh->IsPlayingRootMotion())
        .Set(EOstraAnimModeFlag::UseHandIK, HandIK.bUseHandIK);

    std::scoped_lock Lock(AnimDataLock);
    FOstraLocomotionAnimData& Data = AnimData;
    Data.ComponentTransform = UpdatedComponent ? UpdatedComponent->GetComponentTransform() : FTransform();
    Data.Velocity = GetPawnOwner() ? Velocity : FVector();
    Data.Acceleration = Acceleration;
    Data.InputDirection = VelocityInput.InputDirection;
    Data.InputValue = VelocityInput.InputValue;
    Data.InputSize = InputShaping.InputSize;
    Data.InputYaw = VelocityInput.InputAngle;
    Data.LookAtYaw = LookAt.LookAtYaw;
    Data.LookAtYawMin = Config ? -Config->AimYawMax : -180.0f;
    Data.LookAtYawMax = Config ? Config->AimYawMax : 180.0f;
    Data.LookAtPitch = LookAt.LookAtPitch;
    Data.ControlAimYaw = AimState.AimYaw;
    Data.ControlAimPitch = AimState.AimPitch;
    Data.AccelerationAngle = VelocityInput.InputYawOffset;
    Data.RequestedTurnAngle = VelocityInput.RemainingTurnAngle;
    // Both cases give an angle relative to the actor: to the slide's yaw while the character faces
    // its slide, and the turn-in-place angle otherwise.
    Data.FaceTargetAngle = GroundState.bFaceSlideDirection ? OstraMovementMath::NormalizeYaw(double(GroundState.SlideYaw) - AimState.ActorRotation.Yaw)
                                                           : InputShaping.TurnInPlaceAngle;
    Data.TargetYaw = GroundState.SlideYaw;
    Data.MovementMode = uint8(MovementMode);
    Data.GravityDirection = GetGravityDirection();
    Data.GravityZ = GetGravityZ();
    Data.GravityScale = GetProfileGravityScale();
    Data.GroundDistance = GroundInfo.GroundDistance;
    Data.ForwardValue = float(ForwardInputValue);
    Data.RightValue = float(RightInputValue);
    Data.VelocitySyncMode = Config ? uint8(LocomotionModes.CurrentVelocitySyncMode) : 0;
    Data.RotationSyncMode = Config ? uint8(LocomotionModes.CurrentRotationSyncMode) : 0;
    Data.LookAtMode = LookAtMode;
    Data.CyclePlayRate = CyclePlayRate;
    Data.StrideInterpolationSpeed = Config ? Config->StrideInterpolationSpeed : 0.0f;
    Data.RootSpeedScale = RootSpeeds.RootSpeedScaleFactor;
    Data.StopDistance = StopDistance;
    // The reset comes after the copy above, so this record still carries the stop distance, and
    // the next one gets -1 unless a new distance is set in between.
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
