/*
 * Gathers what an animation graph needs to know about a moving character. The game-thread update
 * copies gameplay tags; the worker update copies the movement component's record under a lock,
 * derives angles, speeds, flags and idle timing from it in a fixed order, and hands root speeds
 * back under a second lock. Several steps compare with values left by the previous update, so
 * their order matters. Condition sets are matched against tables built from these same fields.
 * Separately, a stack sorted by priority decides which linked layer classes supply the animation
 * layers.
 */
#include "Animation/OstraCharacterAnimInstance.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/OstraCharacterAnimInstance_AnimLayer.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Character/OstraTraversalComponent.h"
#include "Conditions/OstraLocomotionConditionSet.h"
#include "Conditions/OstraLocomotionGameplayTagCondition.h"
#include "Core/Random.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <mutex>

QS_IMPLEMENT_STRUCT(FOstraStackedLinkedAnimLayers, "OstraLocomotion", [](auto& S) {
    QS_PROPERTY(S, LinkedAnimLayersClass);
    QS_PROPERTY(S, LinkedAnimLayersHandle);
    QS_PROPERTY(S, Priority);
})

QS_IMPLEMENT_CLASS(UOstraCharacterAnimInstance, "OstraLocomotion", [](auto& C) {
    QS_PROPERTY(C, LocomotionCycleCurve);
    QS_PROPERTY(C, RootYawSpeedCurve);
    QS_PROPERTY(C, RemainingTurnAngleCurve);
    QS_PROPERTY(C, RemainingTurnAngleWeightCurve);
    QS_PROPERTY(C, StartTransitionWeightCurve);
    QS_PROPERTY(C, StopTransitionWeightCurve);
    QS_PROPERTY(C, PivotTransitionWeightCurve);
    QS_PROPERTY(C, SpeedUpTransitionWeightCurve);
    QS_PROPERTY(C, SlowDownTransitionWeightCurve);
    QS_PROPERTY(C, FallLandWeightCurve);
    QS_PROPERTY(C, CrouchPoseWeightCurve);
    QS_PROPERTY(C, RandomIdleWeightCurve);
    QS_PROPERTY(C, RunWeightCurve);
    QS_PROPERTY(C, CycleWeightCurve);
    QS_PROPERTY(C, RootSpeedXCurve);
    QS_PROPERTY(C, RootSpeedYCurve);
    QS_PROPERTY(C, RootSpeedZCurve);
    QS_PROPERTY(C, RootSpeedWeightCurve);
    QS_PROPERTY(C, RootYawSpeedWeightCurve);
    QS_PROPERTY(C, NumLocomotionCycleKeys);
    QS_PROPERTY(C, BaseIdleDelay);
    QS_PROPERTY(C, BaseIdleDelayRandomRange);
    QS_PROPERTY(C, NextIdleDelayModifier);
    QS_PROPERTY(C, MinIdleDelay);
    QS_PROPERTY(C, IdleBreakCondition);
    QS_PROPERTY(C, AbilitySystemComponent);
    QS_PROPERTY(C, GameplayTagPropertyMap);
    QS_PROPERTY(C, LinkedAnimLayersStack);
})

namespace
{
constexpr uint8 MovementModeFalling = 3;
constexpr uint8 MovementModeFlying = 5;

float NormalizeAxis(double Angle) { return float(FRotator::NormalizeAxis(Angle)); }

// Brings X within half a turn of Y.
float Unwrap(float X, float Y)
{
    // Adds or removes one full turn. For X = -170 and Y = 175 the gap is 345, so X becomes 190.
    // Results may pass 180 on purpose: an angle that is followed over time keeps growing instead
    // of flipping its sign.
    if (std::abs(X - Y) >= 180.0f)
    {
        return X > 0.0f ? X - 360.0f : X + 360.0f;
    }
    return X;
}

bool DiffersFromWorldUp(const FVector& Up)
{
    return std::abs(Up.X) > 1e-4 || std::abs(Up.Y) > 1e-4 || std::abs(Up.Z - 1.0) > 1e-4;
}

// Signed angle, in the plane across Up, between the character's forward and the downhill direction
// of world gravity. With unit scale and Up along X, a forward of (0, -1, 0) gives 90 and (0, 1, 0)
// gives -90.
float FaceToGravity(const FTransform& Transform, const FVector& Up)
{
    const FVector WorldUp = FVector::UpVector();
    const FVector Forward = Transform.GetRotation().RotateVector(FVector(Transform.GetScale3D().X, 0.0, 0.0));
    const FVector F = Forward - Up * Forward.Dot(Up);
    const FVector G = WorldUp - Up * WorldUp.Dot(Up);
    // When Up runs along the world's vertical, the plane has no downhill direction, so there is no
    // angle to report.
    if (std::abs(G.X) <= 1e-4 && std::abs(G.Y) <= 1e-4 && std::abs(G.Z) <= 1e-4)
    {
        return 0.0f;
    }
    FVector Axis = Up.Cross(WorldUp);
    const double AxisSquared = Axis.SizeSquared();
    if (AxisSquared < 1e-8)
    {
        Axis = FVector::ZeroVector();
    }
    else if (AxisSquared != 1.0)
    {
        Axis = Axis * (1.0 / std::sqrt(AxisSquared));
    }
    const double Angle = std::acos(std::clamp(-F.Dot(G), -1.0, 1.0)) * 180.0 / 3.14159265358979323846;
    const double Side = F.Dot(Axis);
    return Side == 0.0 ? 0.0f : float(Side > 0.0 ? Angle : -Angle);
}

bool InRange(float Value, const FFloatRange& Range)
{
    const FFloatRangeBound& Lower = Range.LowerBound;
    const FFloatRangeBound& Upper = Range.UpperBound;
    // A bound that is neither inclusive nor exclusive sets no limit. The comparisons are written
    // negated so that a NaN value fails against a set bound instead of slipping through.
    if ((Lower.Type == ERangeBoundTypes::Exclusive && !(Value > Lower.Value)) || (Lower.Type == ERangeBoundTypes::Inclusive && !(Value >= Lower.Value)))
    {
        return false;
    }
    return !((Upper.Type == ERangeBoundTypes::Exclusive && !(Value < Upper.Value)) ||
             (Upper.Type == ERangeBoundTypes::Inclusive && !(Value <= Upper.Value)));
}
} // namespace

UOstraCharacterAnimInstance::UOstraCharacterAnimInstance() = default;

// --- layer stack ---

int32 UOstraCharacterAnimInstance::PushLinkedAnimLayers(TSubclassOf<UAnimInstance> LinkedAnimLayersClass, uint8 DefaultPriority,
                                                       bool bOverrideLinkedAnimLayerPriority)
{
    const int32 Handle = ++LastLinkedAnimLayersHandle;
    uint8 Priority = DefaultPriority;
    UClass* Class = LinkedAnimLayersClass.Get();
    // The class's own priority is used unless the caller overrides it. Classes that do not derive
    // from the layer class have none to read and take DefaultPriority.
    if (!bOverrideLinkedAnimLayerPriority && Class && Class->IsChildOf(UOstraCharacterAnimInstance_AnimLayer::StaticClass()))
    {
        if (const auto* Defaults = Cast<UOstraCharacterAnimInstance_AnimLayer>(Class->GetDefaultObject()))
        {
            Priority = Defaults->LinkedAnimLayerPriority;
        }
    }
    // Inserting before the first entry of equal or lower priority keeps the stack sorted from high
    // to low, with the newest first among equals. Pushing 3 onto 5, 3, 3, 1 puts it in second
    // place.
    const auto Before = std::find_if(LinkedAnimLayersStack.begin(), LinkedAnimLayersStack.end(),
                                     [Priority](const FOstraStackedLinkedAnimLayers& Entry) { return Entry.Priority <= Priority; });
    LinkedAnimLayersStack.insert(Before, {LinkedAnimLayersClass, Handle, Priority});
    Relink();
    return Handle;
}

// Removes the first match, which is the highest and, among equals, the newest. False means nothing
// matched and neither the stack nor the links were touched.
template <typename TPredicate>
bool UOstraCharacterAnimInstance::PopFirst(TPredicate&& Predicate)
{
    const auto It = std::find_if(LinkedAnimLayersStack.begin(), LinkedAnimLayersStack.end(), Predicate);
    if (It == LinkedAnimLayersStack.end())
    {
        return false;
    }
    // Popping the newest handle gives its number back: after 1, 2, 3, popping 3 makes the next
    // push return 3 again. The counter never falls below a handle still on the stack, so stacked
    // handles stay distinct, but a caller must not keep using one that was popped.
    if (It->LinkedAnimLayersHandle == LastLinkedAnimLayersHandle)
    {
        --LastLinkedAnimLayersHandle;
    }
    const TSubclassOf<UAnimInstance> Class = It->LinkedAnimLayersClass;
    // Unlinking goes by class, not by entry. The Relink below is needed to give the freed layer
    // groups back to the remaining entries, among them a second entry of this same class.
    UnlinkAnimClassLayers(Class);
    LinkedAnimLayersStack.erase(It);
    // With one entry left no other handle is in use, so numbering goes on from that entry's
    // handle.
    if (LinkedAnimLayersStack.size() == 1)
    {
        LastLinkedAnimLayersHandle = LinkedAnimLayersStack.front().LinkedAnimLayersHandle;
    }
    Relink();
    return true;
}

// A class pushed more than once loses just its topmost entry per call.
bool UOstraCharacterAnimInstance::PopLinkedAnimLayers(TSubclassOf<UAnimInstance> LinkedAnimLayersClass)
{
    // Compared as anim-instance classes: anything else counts as none.
    const auto AsAnimClass = [](UClass* Class) { return Class && Class->IsChildOf(UAnimInstance::StaticClass()) ? Class : nullptr; };
    UClass* Wanted = AsAnimClass(LinkedAnimLayersClass.Get());
    return PopFirst([&](const FOstraStackedLinkedAnimLayers& Entry) { return AsAnimClass(Entry.LinkedAnimLayersClass.Get()) == Wanted; });
}

bool UOstraCharacterAnimInstance::PopLinkedAnimLayersByHandle(int32 Handle)
{
    return PopFirst([Handle](const FOstraStackedLinkedAnimLayers& Entry) { return Entry.LinkedAnimLayersHandle == Handle; });
}

// The out parameter is written only on success; on false it keeps what the caller put there.
bool UOstraCharacterAnimInstance::GetLinkedAnimLayersByHandle(int32 Handle, TSubclassOf<UAnimInstance>& OutLinkedAnimLayersClass) const
{
    for (const FOstraStackedLinkedAnimLayers& Entry : LinkedAnimLayersStack)
    {
        if (Entry.LinkedAnimLayersHandle == Handle)
        {
            OutLinkedAnimLayersClass = Entry.LinkedAnimLayersClass;
            return true;
        }
    }
    return false;
}

void UOstraCharacterAnimInstance::Relink()
{
    // Lowest priority first: each later link takes over the layer groups it implements, so the highest class wins
    // and lower ones fill in the rest.
    for (auto It = LinkedAnimLayersStack.rbegin(); It != LinkedAnimLayersStack.rend(); ++It)
    {
        LinkAnimClassLayers(It->LinkedAnimLayersClass);
    }
}

void UOstraCharacterAnimInstance::UnlinkAllAnimLayers()
{
    // The entries are moved out first, so the member stack is already empty while the unlink calls
    // run. The clear is needed because a moved-from vector is valid but its contents are
    // unspecified.
    const std::vector<FOstraStackedLinkedAnimLayers> Layers = std::move(LinkedAnimLayersStack);
    LinkedAnimLayersStack.clear();
    for (const FOstraStackedLinkedAnimLayers& Layer : Layers)
    {
        UnlinkAnimClassLayers(Layer.LinkedAnimLayersClass);
    }
}

// --- lifecycle ---

void UOstraCharacterAnimInstance::NativeInitializeAnimation()
{
    UAnimInstance::NativeInitializeAnimation();
    // Makes the next worker update skip its differences, since PreviousTransform does not yet hold
    // a transform from this run.
    bFirstUpdate = true;
    if (UAbilitySystemComponent* AbilitySystem = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetOwningActor(), true))
    {
        InitializeWithAbilitySystem(AbilitySystem);
    }
}

void UOstraCharacterAnimInstance::InitializeWithAbilitySystem(UAbilitySystemComponent* InAbilitySystemComponent)
{
    AbilitySystemComponent = InAbilitySystemComponent;
    GameplayTagPropertyMap.Initialize(this, InAbilitySystemComponent);
}

void UOstraCharacterAnimInstance::NativeUpdateAnimation(float DeltaSeconds)
{
    UAnimInstance::NativeUpdateAnimation(DeltaSeconds);
    if (AbilitySystemComponent)
    {
        // Assigned over the kept copy, whose room is reused from frame to frame.
        std::scoped_lock Lock(StateLock);
        AbilitySystemComponent->CopyOwnedGameplayTags(GameplayTags);
    }
}

void UOstraCharacterAnimInstance::CompleteParallelAnimationUpdate() const
{
    if (USkeletalMeshComponent* Mesh = GetOwningComponent())
    {
        Mesh->CompleteParallelAnimationUpdate();
    }
}

// Null when the owner is not an ACharacter or its movement component is of another class. Both
// callers test for this and leave their state as it was.
UOstraCharacterMovement* UOstraCharacterAnimInstance::GetLocomotionMovement() const
{
    const auto* Character = Cast<ACharacter>(TryGetPawnOwner());
    return Character ? Cast<UOstraCharacterMovement>(Character->GetCharacterMovement()) : nullptr;
}

float UOstraCharacterAnimInstance::ReadCurve(FName CurveName) const
{
    // Starts at 0 so that a curve which GetCurveValue does not write counts as having no weight or
    // speed.
    float Value = 0.0f;
    GetCurveValue(CurveName, Value);
    return Value;
}

// --- the worker update ---

void UOstraCharacterAnimInstance::NativeThreadSafeUpdateAnimation(float DeltaSeconds)
{
    UAnimInstance::NativeThreadSafeUpdateAnimation(DeltaSeconds);
    // Needs curves only, so it runs even without a movement component. It sees bHasVelocity as the
    // previous update left it.
    UpdateCycleState();
    UOstraCharacterMovement* Movement = GetLocomotionMovement();
    if (!Movement)
    {
        return;
    }
    {
        // The lock is held just for the copy. The steps below then all work on one consistent
        // record, even if the movement component writes a new one meanwhile.
        std::scoped_lock Lock(Movement->AnimDataLock);
        MovementAnimData = Movement->AnimData;
    }
    // The order carries dependencies. UpdateRotation sets the GravityAlignment that velocity and
    // acceleration are turned by, and the StartRotation that UpdateAcceleration measures from.
    // UpdateAirAndSync needs the jump flags and then corrects bHasAcceleration. UpdateRandomIdle
    // comes last because it tests flags and weights from the steps before it.
    UpdateDisplacement(DeltaSeconds);
    UpdateRotation(DeltaSeconds);
    UpdateVelocity();
    UpdateAcceleration();
    UpdateGroundFlags(true);
    UpdateAirAndSync(*Movement);
    UpdateRandomIdle(DeltaSeconds);
    // Stored after displacement and rotation have taken their differences. Any earlier and both
    // would compare the transform with itself.
    PreviousTransform = MovementAnimData.ComponentTransform;
    bFirstUpdate = false;
    PublishRootMotion(*Movement);
}

void UOstraCharacterAnimInstance::UpdateCycleState()
{
    LocomotionCycleCurveValue = -1.0f;
    if (!GetCurveValue(LocomotionCycleCurve, LocomotionCycleCurveValue))
    {
        std::scoped_lock Lock(CycleStateLock);
        LocomotionCycleState = 0.0f;
        return;
    }
    const float Value = LocomotionCycleCurveValue;
    // Fewer than one key would divide by zero: one key is the whole cycle.
    const float NumKeys = float(std::max(NumLocomotionCycleKeys, 1));
    // While the character stands, the key remembered from earlier motion is dropped and the
    // current one takes its place below.
    if (!bHasVelocity)
    {
        LastLocomotionCycleKey = -1.0f;
    }
    // Cuts the curve's 0 to 1 range into equal keys: with 4 keys a value of 0.6 falls in key 2.
    const float Key = std::floor(Value * NumKeys);
    if (LastLocomotionCycleKey == -1.0f)
    {
        LastLocomotionCycleKey = Key;
    }
    // A wrap is a falling value while the remembered key is the last one. With 4 keys, going from
    // 0.95 to 0.02 finds key 3, since (3 + 1) / 4 is 1, and reports 0 for this update. The next
    // value, say 0.06, is rising again and is taken as it is, along with key 0.
    if ((LastLocomotionCycleKey + 1.0f) / NumKeys != 1.0f || Value >= PreviousLocomotionCycleCurveValue)
    {
        LastLocomotionCycleKey = Key;
        std::scoped_lock Lock(CycleStateLock);
        LocomotionCycleState = std::clamp(Value, 0.0f, 1.0f);
    }
    else
    {
        // The last key of the cycle went down: the cycle wrapped.
        std::scoped_lock Lock(CycleStateLock);
        LocomotionCycleState = 0.0f;
    }
    PreviousLocomotionCycleCurveValue = Value;
}

void UOstraCharacterAnimInstance::UpdateDisplacement(float DeltaSeconds)
{
    if (bFirstUpdate)
    {
        Displacement2D = FVector::ZeroVector();
        DisplacementValue = 0.0f;
        DisplacementSpeed = 0.0f;
        return;
    }
    const FVector Delta = MovementAnimData.ComponentTransform.GetTranslation() - PreviousTransform.GetTranslation();
    Displacement2D = FVector(Delta.X, Delta.Y, 0.0);
    DisplacementValue = float(Displacement2D.Size());
    // A zero time step gives speed 0 instead of a division by zero.
    float NewSpeed = DeltaSeconds != 0.0f ? DisplacementValue / DeltaSeconds : 0.0f;
    const float Interpolation = MovementAnimData.StrideInterpolationSpeed;
    const float Change = NewSpeed - DisplacementSpeed;
    // Without an interpolation speed, or for a negligible change, the measured speed is used
    // directly. Otherwise it moves part of the way: from 100 towards 200 with a speed of 5 and a
    // delta of 0.1 gives 150.
    if (Interpolation > 0.0f && Change * Change >= 1e-8f)
    {
        NewSpeed = DisplacementSpeed + std::clamp(Interpolation * DeltaSeconds, 0.0f, 1.0f) * Change;
    }
    StopDistance = MovementAnimData.StopDistance;
    DisplacementSpeed = NewSpeed;
}

void UOstraCharacterAnimInstance::UpdateRotation(float DeltaSeconds)
{
    const FOstraLocomotionAnimData& Data = MovementAnimData;
    const auto LookAtMode = EOstraLookAtMode(Data.LookAtMode);
    bHasFixedDirection = Data.ModeFlags.Has(EOstraAnimModeFlag::FixedDirection);
    bLookAtEnabled = LookAtMode != EOstraLookAtMode::None;
    bCanTurnInPlace = LookAtMode == EOstraLookAtMode::KeepFacing || LookAtMode == EOstraLookAtMode::KeepInFOV;
    // Only the KeepInFOV mode can put the target out of view. The limits themselves count as
    // outside, so with -60 to 60 a yaw of 60 fails.
    bTargetInFOV = LookAtMode != EOstraLookAtMode::KeepInFOV || (Data.LookAtYawMin < Data.LookAtYaw && Data.LookAtYaw < Data.LookAtYawMax);

    const FVector Up = Data.GravityDirection * -1.0;
    // Turns the character's own up onto world up. After this, yaw means turning about the
    // character's vertical and Z means height, whichever way gravity points. UpdateVelocity and
    // UpdateAcceleration reuse this rotation.
    GravityAlignment = FQuat::FindBetweenNormals(Up, FVector::UpVector());
    GravityRelativeRotation = (GravityAlignment * Data.ComponentTransform.GetRotation()).Rotator();
    // The old rotation is aligned with the new gravity too, so that the two yaws are compared in
    // the same frame.
    const FRotator Previous = (GravityAlignment * PreviousTransform.GetRotation()).Rotator();
    if (bFirstUpdate)
    {
        YawDelta = 0.0f;
        YawRotationSpeed = 0.0f;
    }
    else
    {
        YawDelta = float(FRotator::ClampAxis(GravityRelativeRotation.Yaw - Previous.Yaw));
        YawRotationSpeed = DeltaSeconds != 0.0f ? YawDelta / DeltaSeconds : 0.0f;
    }

    RequestedTurnAngle = Data.RequestedTurnAngle;
    FaceTargetAngle = Data.FaceTargetAngle;
    RemainingTurnAngle = ReadCurve(RemainingTurnAngleCurve);
    const float Weight = ReadCurve(RemainingTurnAngleWeightCurve);
    float Turn = 0.0f;
    if (Weight > 0.0f)
    {
        // The weight has just risen from zero outside a start transition, so a new turn begins.
        // The facing before this update becomes the base for later angles, and the input angle at
        // this moment becomes the initial one.
        if (RemainingTurnAngleWeight == 0.0f && StartTransitionWeight == 0.0f)
        {
            StartRotation = TurnRotation = Previous;
            StartTurnAngleDelta = 0.0f;
            StartTurnAngle = InitialStartTurnAngle = NormalizeAxis(Data.InputYaw - Previous.Yaw);
        }
        else if (Weight <= 1.0f && Weight > RemainingTurnAngleWeight && StartTransitionWeight == 0.0f)
        {
            const float Angle = Unwrap(NormalizeAxis(Data.InputYaw - TurnRotation.Yaw), StartTurnAngle);
            StartTurnAngleDelta = 0.0f;
            StartTurnAngle = InitialStartTurnAngle = Angle;
        }
        const double Target = Data.ModeFlags.Has(EOstraAnimModeFlag::UseTargetYaw) ? double(Data.TargetYaw) : double(FaceTargetAngle) + GravityRelativeRotation.Yaw;
        const float OldTurn = TurnInPlaceAngle;
        // Measured from the facing at the start of the turn and kept continuous with the last
        // angle. With a base of 0 and a last angle of 170, a target of -170 gives 190 and not a
        // swing the other way.
        const float NewTurn = Unwrap(NormalizeAxis(FRotator::NormalizeAxis(Target) - TurnRotation.Yaw), OldTurn);
        const float Sign = OldTurn != 0.0f ? OldTurn : NewTurn;
        // Within one turn the angle keeps its first sign and its largest size, so 80 followed by
        // 60 stays 80, and -45 followed by 30 stays -45. A weight of zero leaves Turn at 0, which
        // ends the turn and clears the way for the next.
        Turn = float((Sign > 0.0f) - (Sign < 0.0f)) * std::max(std::abs(OldTurn), std::abs(NewTurn));
    }
    TurnInPlaceAngle = Turn;
    TurnAngleOvershoot = NormalizeAxis(RemainingTurnAngle - RequestedTurnAngle);
    const bool bPivotRule = Data.ProfileFlags.Has(EOstraAnimProfileFlag::PivotTransitionsDisabled);
    // Reports 0 while the turn weight is holding or rising, so the angle already being played is
    // not asked for again, and the requested angle once the weight falls or is zero. The pivot
    // flag lifts this hold. It must run before the next line overwrites the previous weight.
    TurnAngle = (!bPivotRule && Weight != 0.0f && Weight >= RemainingTurnAngleWeight) ? 0.0f : RequestedTurnAngle;
    RemainingTurnAngleWeight = Weight;
    RootYawSpeed = ReadCurve(RootYawSpeedCurve);
    RootYawSpeedWeight = ReadCurve(RootYawSpeedWeightCurve);

    AimYawMin = Data.LookAtYawMin;
    AimYawMax = Data.LookAtYawMax;
    AimPitch = Data.LookAtPitch;
    DesiredAimYaw = Data.ControlAimYaw;
    DesiredAimPitch = Data.ControlAimPitch;
    // Written as min and max because std::clamp is undefined when the lower limit exceeds the
    // upper. Here such limits simply give AimYawMax.
    AimYaw = std::min(std::max(Data.LookAtYaw, AimYawMin), AimYawMax);
    FaceToGravityAngle = FaceToGravity(Data.ComponentTransform, Up);
}

void UOstraCharacterAnimInstance::UpdateVelocity()
{
    const FOstraLocomotionAnimData& Data = MovementAnimData;
    // Must come before bHasVelocity is refreshed below, as it keeps the previous update's answer.
    bWasMoving = bHasVelocity;
    Velocity = GravityAlignment.RotateVector(Data.Velocity);
    Velocity2D = FVector(Velocity.X, Velocity.Y, 0.0);
    Speed = float(Velocity2D.Size());
    VerticalSpeed = float(Velocity.Z);
    // For the same jump height, vertical speed grows with the square root of gravity. A scale of 4
    // gives 2, and BuildStateTables divides by it, so a vertical speed of 800 is matched as 400.
    // Scales of zero or less give 1, which keeps that division valid.
    GravitySpeedScale = (Data.GravityScale > 0.0f && Data.GravityScale != 1.0f) ? std::sqrt(Data.GravityScale) : 1.0f;
    RootSpeedX = ReadCurve(RootSpeedXCurve);
    RootSpeedY = ReadCurve(RootSpeedYCurve);
    RootSpeedZ = ReadCurve(RootSpeedZCurve);
    RootSpeedWeight = ReadCurve(RootSpeedWeightCurve);
    RootSpeed = std::sqrt(RootSpeedX * RootSpeedX + RootSpeedY * RootSpeedY);
    RunWeight = ReadCurve(RunWeightCurve);
    CycleWeight = ReadCurve(CycleWeightCurve);
    VelocityAngle = Data.VelocityAngle;
    bHasVelocity = Data.StateFlags.Has(EOstraAnimStateFlag::Moving);
    CyclePlayRate = Data.CyclePlayRate;
    RootSpeedScale = Data.RootSpeedScale;
    if (bHasVelocity)
    {
        bIsMoving = true;
    }
    else
    {
        StartTurnAngleDelta = 0.0f;
        // Turning on the spot counts as moving too, as long as the animation drives the yaw.
        bIsMoving = YawRotationSpeed > 0.0f && RootYawSpeedWeight > 0.0f;
    }
}

void UOstraCharacterAnimInstance::UpdateAcceleration()
{
    const FOstraLocomotionAnimData& Data = MovementAnimData;
    const FVector Aligned = GravityAlignment.RotateVector(Data.Acceleration);
    Acceleration2D = FVector(Aligned.X, Aligned.Y, 0.0);
    Acceleration = float(Acceleration2D.Size());
    // The instance's two names hold the record's two values the other way round.
    InputSize = Data.InputValue;
    InputValue = Data.InputSize;
    ForwardValue = Data.ForwardValue;
    RightValue = Data.RightValue;
    bHasAcceleration = Data.StateFlags.Has(EOstraAnimStateFlag::HasMovementInput);
    AccelerationAngle = Data.AccelerationAngle;
    // The opposite direction, brought back into range: 150 becomes 330 and then -30.
    AccelerationCounterAngle = NormalizeAxis(AccelerationAngle + 180.0);
    RequestedMoveAngle = Data.RequestedMoveAngle;
    StartTransitionWeight = ReadCurve(StartTransitionWeightCurve);
    StopTransitionWeight = ReadCurve(StopTransitionWeightCurve);
    PivotTransitionWeight = ReadCurve(PivotTransitionWeightCurve);
    SpeedUpTransitionWeight = ReadCurve(SpeedUpTransitionWeightCurve);
    SlowDownTransitionWeight = ReadCurve(SlowDownTransitionWeightCurve);
    if (bHasAcceleration)
    {
        // Follows the input relative to the facing at the start. With a start yaw of 0, an initial
        // angle of 170 and input now at -170, the angle unwraps to 190 and the delta is 20.
        const float Angle = Unwrap(NormalizeAxis(Data.InputYaw - StartRotation.Yaw), StartTurnAngle);
        StartTurnAngle = Angle;
        StartTurnAngleDelta = NormalizeAxis(Angle - InitialStartTurnAngle);
    }
}

// With bFullUpdate false only the current flags are refreshed. The flags describing the previous
// update stay put, because a refresh between two updates would otherwise wipe out a crouch change
// before the graph has seen it.
void UOstraCharacterAnimInstance::UpdateGroundFlags(bool bFullUpdate)
{
    const FOstraLocomotionAnimData& Data = MovementAnimData;
    bIsOnGround = Data.StateFlags.Has(EOstraAnimStateFlag::OnGround);
    const bool bCrouching = Data.StateFlags.Has(EOstraAnimStateFlag::Crouching);
    if (bFullUpdate)
    {
        if (bIsOnGround)
        {
            // Cleared on the ground and set again at the end if a jump is on, so it stays true
            // from take-off through the fall until landing.
            bWasJumping = false;
        }
        bWasCrouching = bIsCrouching;
        bCrouchStateChange = bWasCrouching != bCrouching;
    }
    bIsCrouching = bCrouching;
    bHasCustomGravity = DiffersFromWorldUp(Data.GravityDirection * -1.0);
    const bool bFallingMode = Data.MovementMode == MovementModeFalling;
    // World Z says nothing about rising or falling under custom gravity. There the falling mode
    // always counts as falling, and just a pending jump counts as jumping.
    bIsJumping = Data.StateFlags.Has(EOstraAnimStateFlag::JumpPending) || (bFallingMode && Data.Velocity.Z > 0.0 && !bHasCustomGravity);
    bIsFalling = bFallingMode && (Data.Velocity.Z <= 0.0 || bHasCustomGravity);
    bIsFlying = Data.MovementMode == MovementModeFlying;
    bIsPlayingRootMotion = Data.ModeFlags.Has(EOstraAnimModeFlag::PlayingRootMotion);
    bIsGroundWalkable = Data.StateFlags.Has(EOstraAnimStateFlag::GroundWalkable);
    // Once set, the flag holds while the landing animation still has weight, even if the record
    // has dropped it. The weight is the previous update's, since UpdateAirAndSync reads the curve
    // later.
    bIsGroundSlideable = Data.StateFlags.Has(EOstraAnimStateFlag::GroundSlideable) || (bIsGroundSlideable && FallLandWeight > 0.0f);
    bIsGroundLedge = Data.StateFlags.Has(EOstraAnimStateFlag::GroundLedge);
    if (bFullUpdate && bIsJumping)
    {
        bWasJumping = true;
    }
}

void UOstraCharacterAnimInstance::UpdateAirAndSync(UOstraCharacterMovement& Movement)
{
    const FOstraLocomotionAnimData& Data = MovementAnimData;
    VelocitySyncMode = EOstraVelocitySyncMode(Data.VelocitySyncMode);
    RotationSyncMode = EOstraRotationSyncMode(Data.RotationSyncMode);
    bStrideWarpingEnabled = Data.ProfileFlags.Has(EOstraAnimProfileFlag::StrideWarping);
    bCycleStateVelocitySyncEnabled = Data.ProfileFlags.Has(EOstraAnimProfileFlag::CycleStateVelocitySync);
    bDisableStartTransitions = Data.ProfileFlags.Has(EOstraAnimProfileFlag::StartTransitionsDisabled);
    bDisableStopTransitions = Data.ProfileFlags.Has(EOstraAnimProfileFlag::StopTransitionsDisabled);
    bDisablePivotTransitions = Data.ProfileFlags.Has(EOstraAnimProfileFlag::PivotTransitionsDisabled);
    bEnableSpeedUpTransitions = Data.ProfileFlags.Has(EOstraAnimProfileFlag::SpeedUpTransitionsEnabled);
    bEnableSlowDownTransitions = Data.ProfileFlags.Has(EOstraAnimProfileFlag::SlowDownTransitionsEnabled);
    bEnableStopWithTurnTransitions = Data.ProfileFlags.Has(EOstraAnimProfileFlag::StopWithTurnTransitionsEnabled);
    // The strongest of start, stop and pivot. Speed-up and slow-down weights are not part of it.
    TransitionWeight = std::max({StartTransitionWeight, StopTransitionWeight, PivotTransitionWeight});
    FallLandWeight = ReadCurve(FallLandWeightCurve);
    CrouchPoseWeight = ReadCurve(CrouchPoseWeightCurve);
    // Velocity over gravity gives seconds. With a GravityZ of -980, rising at 490 leaves 0.5 until
    // the apex, and falling at 490 means it was passed 0.5 ago. The second value is negative on
    // the way up and stays 0 for a fall that did not begin with a jump.
    TimeToJumpApex = bIsJumping ? -(float(Velocity.Z) / Data.GravityZ) : 0.0f;
    TimeFromJumpApex = bWasJumping ? float(Velocity.Z) / Data.GravityZ : 0.0f;
    GroundDistance = bIsOnGround ? 0.0f : Data.GroundDistance;

    // Reset on each update so that an owner without a traversal component never keeps an old wish
    // to stop.
    bWantsToStop = false;
    const AActor* Owner = Movement.GetOwner();
    if (const UOstraTraversalComponent* Traversal = TraversalLookup.Find(Owner))
    {
        LedgeDistance = Traversal->GetLedgeDistance();
        ActorLedgeAngle = Traversal->GetActorLedgeAngle();
        InputLedgeAngle = Traversal->GetInputLedgeAngle();
        ActorImpactAngle = Traversal->GetActorImpactAngle();
        bWantsToStop = Traversal->GetWantsToStop();
    }
    // A wish to stop hides the movement input from the graph and the conditions, although the
    // record still has it. This relies on UpdateAcceleration having run first.
    bHasAcceleration = bHasAcceleration && !bWantsToStop;

    bUseHandIK = Data.ModeFlags.Has(EOstraAnimModeFlag::UseHandIK);
    bUseRightHand = Data.HandFlags.Has(EOstraAnimHandFlag::RightHand);
    bUseLeftHand = Data.HandFlags.Has(EOstraAnimHandFlag::LeftHand);
    HandRightIKLocation = Data.HandRightIKLocation;
    HandRightIKRotation = Data.HandRightIKRotation;
    HandLeftIKLocation = Data.HandLeftIKLocation;
    HandLeftIKRotation = Data.HandLeftIKRotation;
}

void UOstraCharacterAnimInstance::UpdateRandomIdle(float DeltaSeconds)
{
    bIsPlayingRandomIdle = ReadCurve(RandomIdleWeightCurve) > 1e-4f;
    const FAnimMontageInstance* Montage = GetActiveMontageInstance();
    const bool bMontagePlaying = Montage && Montage->IsActive() && Montage->IsPlaying();
    // The condition set is tested last, so its tables are built only when the cheaper tests have
    // all passed. A null set breaks no idle.
    bIsIdle = !bIsFalling && !bIsJumping && !bIsFlying && bIsOnGround && CycleWeight <= 0.0f && StartTransitionWeight <= 0.0f &&
              StopTransitionWeight <= 0.0f && PivotTransitionWeight <= 0.0f && RemainingTurnAngleWeight <= 0.0f && !bMontagePlaying &&
              !(IdleBreakCondition && MatchAnyConditionFromSet(IdleBreakCondition));
    if (bIsIdle)
    {
        // The countdown pauses while a random idle is playing. When it reaches zero it stays there
        // until the next update, which draws a new delay if the character is still idle.
        if (bWasIdle && TimeToRandomIdle > 0.0f)
        {
            if (!bIsPlayingRandomIdle)
            {
                TimeToRandomIdle -= DeltaSeconds;
            }
        }
        else
        {
            // Entering idle starts from the base delay, and each further round multiplies the last
            // one. The random part is not stored in RandomIdleDelay, so it does not build up. With
            // a base of 10 and a modifier of 1.5 the rounds centre on 10, 15 and 22.5.
            RandomIdleDelay = bWasIdle ? RandomIdleDelay * NextIdleDelayModifier : BaseIdleDelay;
            const float Range = BaseIdleDelayRandomRange;
            // Maps the random number onto -Range to +Range. A base of 10 and a range of 2 give 8
            // to 12 before MinIdleDelay sets the floor.
            const float R = float(FMath::Rand()) * 2.0f / float(FMath::RandMax) * Range - Range;
            TimeToRandomIdle = std::max(RandomIdleDelay + R, MinIdleDelay);
        }
    }
    bWasIdle = bIsIdle;
    bWasPlayingRandomIdle = bIsPlayingRandomIdle;
}

void UOstraCharacterAnimInstance::PublishRootMotion(UOstraCharacterMovement& Movement) const
{
    // The values are given by position, so their order here has to follow the fields of the
    // struct. The start, stop and pivot speeds are whatever the three setters stored last, sent
    // again on each update until they are replaced.
    const FOstraLocomotionRootMotionData Data{RootSpeedX,        RootSpeedY,        RootSpeedZ,      RootYawSpeed,    StartRootSpeedX,
                                              StartRootSpeedY,   StartRootYawSpeed, StopRootSpeedX,  StopRootSpeedY,  StopRootYawSpeed,
                                              PivotRootSpeedX,   PivotRootSpeedY,   PivotRootYawSpeed};
    std::scoped_lock Lock(Movement.AsyncResultLock);
    Movement.AnimRootMotionData = Data;
}

void UOstraCharacterAnimInstance::RefreshGroundFlags()
{
    UOstraCharacterMovement* Movement = GetLocomotionMovement();
    if (!Movement)
    {
        return;
    }
    // The worker update writes the same record and flags, so it has to be finished before they are
    // touched from here.
    CompleteParallelAnimationUpdate();
    {
        std::scoped_lock Lock(Movement->AnimDataLock);
        MovementAnimData = Movement->AnimData;
    }
    UpdateGroundFlags(false);
}

// Makes the present facing the new base for the start turn, so the angle is measured afresh and
// its delta starts from 0. Later updates with movement input go on from this base.
void UOstraCharacterAnimInstance::UpdateStartRotation()
{
    StartRotation = GravityRelativeRotation;
    StartTurnAngle = InitialStartTurnAngle = NormalizeAxis(MovementAnimData.InputYaw - StartRotation.Yaw);
    StartTurnAngleDelta = 0.0f;
}

float UOstraCharacterAnimInstance::GetLocomotionCycleState() const
{
    // Takes the lock under which UpdateCycleState writes the value, so that other threads can ask
    // for it.
    std::scoped_lock Lock(CycleStateLock);
    return LocomotionCycleState;
}

void UOstraCharacterAnimInstance::SetStartStateRootMotionData(float InStartRootSpeedX, float InStartRootSpeedY, float InStartRootYawSpeed)
{
    StartRootSpeedX = InStartRootSpeedX;
    StartRootSpeedY = InStartRootSpeedY;
    StartRootYawSpeed = InStartRootYawSpeed;
}

void UOstraCharacterAnimInstance::SetStopStateRootMotionData(float InStopRootSpeedX, float InStopRootSpeedY, float InStopRootYawSpeed)
{
    StopRootSpeedX = InStopRootSpeedX;
    StopRootSpeedY = InStopRootSpeedY;
    StopRootYawSpeed = InStopRootYawSpeed;
}

void UOstraCharacterAnimInstance::SetPivotStateRootMotionData(float InPivotRootSpeedX, float InPivotRootSpeedY, float InPivotRootYawSpeed)
{
    PivotRootSpeedX = InPivotRootSpeedX;
    PivotRootSpeedY = InPivotRootSpeedY;
    PivotRootYawSpeed = InPivotRootYawSpeed;
}

// --- conditions ---

UOstraCharacterAnimInstance::FStateTables UOstraCharacterAnimInstance::BuildStateTables() const
{
    // A fresh snapshot of the fields on each call, so the conditions tested against one table
    // agree on a single moment.
    FStateTables T;
    using SV = EOstraLocomotionStateVariable;
    auto& V = T.Values;
    V[SV::LocomotionCycleState] = LocomotionCycleState;
    V[SV::Speed] = Speed;
    V[SV::YawRotationSpeed] = YawRotationSpeed;
    V[SV::RootYawSpeed] = RootYawSpeed;
    V[SV::DisplacementSpeed] = DisplacementSpeed;
    V[SV::InputSize] = InputSize;
    // These two angles are read from the copied record and not from the instance's own fields.
    V[SV::VelocityAngle] = MovementAnimData.VelocityAngle;
    V[SV::AccelerationAngle] = MovementAnimData.AccelerationAngle;
    V[SV::StartTurnAngle] = StartTurnAngle;
    V[SV::TurnAngle] = TurnAngle;
    V[SV::RequestedTurnAngle] = RequestedTurnAngle;
    V[SV::InitialStartTurnAngle] = InitialStartTurnAngle;
    V[SV::StartTurnAngleDelta] = StartTurnAngleDelta;
    V[SV::RemainingTurnAngle] = RemainingTurnAngle;
    V[SV::RemainingTurnAngleWeight] = RemainingTurnAngleWeight;
    V[SV::TurnAngleOvershoot] = TurnAngleOvershoot;
    V[SV::TurnInPlaceAngle] = TurnInPlaceAngle;
    V[SV::RootSpeedWeight] = RootSpeedWeight;
    V[SV::RootYawSpeedWeight] = RootYawSpeedWeight;
    V[SV::RequestedMoveAngle] = RequestedMoveAngle;
    V[SV::FaceTargetAngle] = FaceTargetAngle;
    V[SV::AimYawAngle] = AimYaw;
    V[SV::AimPitchAngle] = AimPitch;
    V[SV::DesiredAimYawAngle] = DesiredAimYaw;
    V[SV::DesiredAimPitchAngle] = DesiredAimPitch;
    V[SV::VerticalSpeed] = VerticalSpeed / GravitySpeedScale;
    V[SV::GroundDistance] = GroundDistance;
    V[SV::TimeToJumpApex] = TimeToJumpApex;
    V[SV::TimeFromJumpApex] = TimeFromJumpApex;
    V[SV::InputValue] = InputValue;
    V[SV::LedgeDistance] = LedgeDistance;
    V[SV::ActorLedgeAngle] = ActorLedgeAngle;
    V[SV::InputLedgeAngle] = InputLedgeAngle;
    V[SV::ActorImpactAngle] = ActorImpactAngle;
    V[SV::StartTransitionWeight] = StartTransitionWeight;
    V[SV::StopTransitionWeight] = StopTransitionWeight;
    V[SV::PivotTransitionWeight] = PivotTransitionWeight;
    V[SV::TransitionWeight] = TransitionWeight;
    V[SV::FallLandWeight] = FallLandWeight;
    V[SV::CrouchPoseWeight] = CrouchPoseWeight;
    V[SV::FaceToGravityAngle] = FaceToGravityAngle;
    V[SV::StopDistance] = StopDistance;
    // The vaulting values have no source here and read 0.
    V[SV::RootSpeedX] = RootSpeedX;
    V[SV::RootSpeedY] = RootSpeedY;
    V[SV::RootSpeed] = RootSpeed;
    V[SV::RootSpeedZ] = RootSpeedZ;
    V[SV::RunWeight] = RunWeight;
    V[SV::StartRootSpeedX] = StartRootSpeedX;
    V[SV::StartRootSpeedY] = StartRootSpeedY;
    V[SV::StartRootYawSpeed] = StartRootYawSpeed;
    V[SV::StopRootSpeedX] = StopRootSpeedX;
    V[SV::StopRootSpeedY] = StopRootSpeedY;
    V[SV::StopRootYawSpeed] = StopRootYawSpeed;
    V[SV::PivotRootSpeedX] = PivotRootSpeedX;
    V[SV::PivotRootSpeedY] = PivotRootSpeedY;
    V[SV::PivotRootYawSpeed] = PivotRootYawSpeed;
    V[SV::SpeedUpTransitionWeight] = SpeedUpTransitionWeight;
    V[SV::SlowDownTransitionWeight] = SlowDownTransitionWeight;
    V[SV::CycleWeight] = CycleWeight;

    using SF = EOstraLocomotionStateFlag;
    auto& F = T.Flags;
    F[SF::Crouch] = bIsCrouching;
    F[SF::HasFixedDirection] = bHasFixedDirection;
    F[SF::HasAcceleration] = bHasAcceleration;
    F[SF::HasVelocity] = bHasVelocity;
    F[SF::IsMoving] = bIsMoving;
    F[SF::WasMoving] = bWasMoving;
    F[SF::TargetInFOV] = bTargetInFOV;
    // Flying is not counted as in the air; conditions have to test IsFlying for that.
    F[SF::InAir] = bIsJumping || bIsFalling;
    F[SF::IsJumping] = bIsJumping;
    F[SF::WasJumping] = bWasJumping;
    F[SF::IsFalling] = bIsFalling;
    F[SF::IsFlying] = bIsFlying;
    F[SF::IsPlayingRootMotion] = bIsPlayingRootMotion;
    F[SF::HasCustomGravity] = bHasCustomGravity;
    F[SF::IsGroundWalkable] = bIsGroundWalkable;
    F[SF::IsGroundSlideable] = bIsGroundSlideable;
    F[SF::IsGroundLedge] = bIsGroundLedge;
    F[SF::CrouchStateChange] = bCrouchStateChange;
    F[SF::CanTurnInPlace] = bCanTurnInPlace;
    F[SF::LookAtEnabled] = bLookAtEnabled;
    F[SF::WantsToStop] = bWantsToStop;
    F[SF::StartTransitionsDisabled] = bDisableStartTransitions;
    F[SF::StopTransitionsDisabled] = bDisableStopTransitions;
    F[SF::PivotTransitionsDisabled] = bDisablePivotTransitions;
    F[SF::SpeedUpTransitionsEnabled] = bEnableSpeedUpTransitions;
    F[SF::SlowDownTransitionsEnabled] = bEnableSlowDownTransitions;
    F[SF::StopWithTurnTransitionsEnabled] = bEnableStopWithTurnTransitions;
    return T;
}

float UOstraCharacterAnimInstance::GetStateVariableValue(uint8 StateVariable) const
{
    // An index outside the table reads as 0. Each call builds the full tables for a single value,
    // so MatchSet builds them once and shares them among its entries.
    return FStateTables::FValues::IsValidIndex(StateVariable) ? BuildStateTables().Values[EOstraLocomotionStateVariable(StateVariable)] : 0.0f;
}

bool UOstraCharacterAnimInstance::GetStateFlagValue(uint8 StateFlag) const
{
    return FStateTables::FFlags::IsValidIndex(StateFlag) && BuildStateTables().Flags[EOstraLocomotionStateFlag(StateFlag)];
}

// An entry matches when its value ranges, its flags and its tag condition all hold. One without
// any of them matches.
bool UOstraCharacterAnimInstance::MatchEntry(const FOstraLocomotionConditionAsset& Entry, const FStateTables& Tables,
                                             const FGameplayTagContainer* Tags) const
{
    for (const FOstraLocomotionStateCondition& Condition : Entry.StateConditions)
    {
        // An out-of-range number from content fails its entry rather than reading past the table.
        if (!FStateTables::FValues::IsValidIndex(uint8(Condition.StateVariable)) || !InRange(Tables.Values[Condition.StateVariable], Condition.ValueRange))
        {
            return false;
        }
    }
    for (const FOstraLocomotionStateFlagCondition& Condition : Entry.FlagConditions)
    {
        if (!FStateTables::FFlags::IsValidIndex(uint8(Condition.StateFlag)) || Tables.Flags[Condition.StateFlag] != Condition.Value)
        {
            return false;
        }
    }
    if (!Entry.TagCondition)
    {
        return true;
    }
    // Tags handed in by the caller are used as they are. Without them the kept copy is read, and
    // that needs StateLock because the game-thread update writes it.
    if (Tags)
    {
        // An empty tag condition fails the entry, whereas a missing one, handled above, lets it
        // pass.
        return !Entry.TagCondition->Condition.IsEmpty() && Entry.TagCondition->Condition.Matches(*Tags);
    }
    std::scoped_lock Lock(StateLock);
    return !Entry.TagCondition->Condition.IsEmpty() && Entry.TagCondition->Condition.Matches(GameplayTags);
}

// Serves both the any and the all query. A null set fails both.
bool UOstraCharacterAnimInstance::MatchSet(const UOstraLocomotionConditionSet* ConditionSet, bool bAll, const FGameplayTagContainer* Tags) const
{
    if (!ConditionSet)
    {
        return false;
    }
    const FStateTables Tables = BuildStateTables();
    for (const FOstraLocomotionConditionAsset& Entry : ConditionSet->Conditions)
    {
        // Stops at the first entry that settles the answer: a match when any will do, a miss when
        // all are needed. An empty set therefore gives false for any and true for all.
        if (MatchEntry(Entry, Tables, Tags) != bAll)
        {
            return !bAll;
        }
    }
    return bAll;
}

bool UOstraCharacterAnimInstance::MatchAnyConditionFromSet(const UOstraLocomotionConditionSet* ConditionSet) const
{
    return MatchSet(ConditionSet, false, nullptr);
}

bool UOstraCharacterAnimInstance::MatchAllConditionFromSet(const UOstraLocomotionConditionSet* ConditionSet) const
{
    return MatchSet(ConditionSet, true, nullptr);
}

bool UOstraCharacterAnimInstance::MatchAnyConditionFromSetWithOwnerTags(const UOstraLocomotionConditionSet* ConditionSet)
{
    if (!ConditionSet)
    {
        return false;
    }
    // Waits for the worker update so that the tables are not built from fields still being
    // written. The tags are then read straight from the ability system, which can be newer than
    // the copy made in NativeUpdateAnimation.
    CompleteParallelAnimationUpdate();
    // Without an ability system the kept tags are used instead.
    if (!AbilitySystemComponent)
    {
        return MatchSet(ConditionSet, false, nullptr);
    }
    const FGameplayTagContainer Tags = AbilitySystemComponent->GetOwnedGameplayTags();
    return MatchSet(ConditionSet, false, &Tags);
}
