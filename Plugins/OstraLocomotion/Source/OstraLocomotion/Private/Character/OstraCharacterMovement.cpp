/*
 * Drives a character's walking, jumping, turning and looking from stacked settings and animation
 * curves. Callers push movement profiles, rotation modes, look-at modes and transition rules with
 * a priority; TickComponent copies the top entries into LocomotionModes, reads the root-motion
 * curves, settles aim and warp yaw, and then lets the engine component run its physics. Overrides
 * called from inside that physics take speeds, friction, gravity and turn steps from this state.
 * When a ground probe is set for the tick, it decides falling, landing and jumping in place of the
 * engine's rules. Swept moves pass through collision detectors, which can shorten them.
 */
#include "OstraCharacterMovement.h"
#include "Character/OstraMovementMath.h"
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Character/OstraCharacterInterface.h"
#include "Character/OstraMovementRules.h"
#include "Character/OstraTraversalComponent.h"
#include "Core/ConsoleManager.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <type_traits>

QS_IMPLEMENT_CLASS(UOstraCollisionDetectorInterface, "OstraLocomotion")

QS_IMPLEMENT_CLASS(UOstraCharacterMovement, "OstraLocomotion", [](auto& C) {
    // Reported as the ground distance while no probe is set and the character is not in its
    // default land mode.
    QS_PROPERTY(C, GroundTraceDistance);
    // Moves a character that stands beside the mesh onto it, where the plain lock waits until it
    // stands over a polygon.
    QS_PROPERTY(C, bForceLockToNavMesh);
    QS_PROPERTY(C, bAsync);
    // Gap kept to an edge of the navigation mesh, both when a move is stopped there and when a
    // character is placed on the mesh by force.
    QS_PROPERTY(C, WallSafeDistance);
    QS_PROPERTY(C, bEnableWallHitResponse);
    QS_PROPERTY(C, WallSlideMinNormalDot);
    QS_PROPERTY(C, WallHitMaxDistance);
    QS_PROPERTY(C, WallNewHitNormalMaxDot);
    QS_PROPERTY(C, WallHitBlockingInterpolator);
    QS_PROPERTY(C, WallHitUnblockingInterpolator);
    // These are names of animation curves. UpdateRootMotionCurves looks their values up, and later
    // steps use the copies it stores.
    QS_PROPERTY(C, RootSpeedXCurve);
    QS_PROPERTY(C, RootSpeedYCurve);
    QS_PROPERTY(C, RootSpeedZCurve);
    QS_PROPERTY(C, RootSpeedWeightCurve);
    QS_PROPERTY(C, RootYawSpeedCurve);
    QS_PROPERTY(C, RootYawSpeedWeightCurve);
    QS_PROPERTY(C, RootSpeedScaleDeltaCurve);
    QS_PROPERTY(C, TurnTransitionCurve);
    QS_PROPERTY(C, StartTransitionCurve);
    QS_PROPERTY(C, StopTransitionCurve);
    QS_PROPERTY(C, PivotTransitionCurve);
    QS_PROPERTY(C, RotationSmoothingTime);
    QS_PROPERTY(C, RotationSmoothingRate);
})

namespace
{
TAutoConsoleVariable<int32> CVarEnableRootSpeedScaleDelta("ov.movement.enablerootspeedscaledelta", 1, "Whether to enable RootSpeedScaleDelta curve usage.");
// With the default of 25 degrees the limit is cos 25 = 0.906: a floor tilted by 30 degrees has an
// up component of 0.866 and counts as steep, one tilted by 20 degrees has 0.940 and does not.
TAutoConsoleVariable<float> CVarRootSpeedDeltaMinFloorAngle("ov.movement.RootSpeedDeltaMinFloorAngle", 25.0f, FConsoleVariableRange{0.0, 90.0},
                                                            "Minimum floor angle to use root speed scale delta curve.");
// Change of the weight per second: at 8 it goes from 0 to 1 in 0.125 seconds.
TAutoConsoleVariable<float> CVarRootSpeedDeltaWeightInterpolator("ov.movement.RootSpeedDeltaWeightInterpolator", 8.0f, FConsoleVariableRange{0.0, 1000.0},
                                                                 "Root speed delta curve weight interpolation speed.");
// Seconds between ticks at significance 0. SetTickSignificance takes a value below zero as zero.
TAutoConsoleVariable<float> CVarMaxTickInterval("ov.Movement.MaxTickInterval", 0.5f, FConsoleVariableRange{-60.0, 60.0}, "");

// The four stacks share their order and handle rules.
template <typename TEntry, typename TPriorityOf>
size_t InsertPosition(const std::vector<TEntry>& Stack, uint8 Priority, TPriorityOf PriorityOf)
{
    // Before the first entry of lower or equal priority: the newest of equal priorities comes first.
    const auto It = std::find_if(Stack.begin(), Stack.end(), [&](const TEntry& Entry) { return PriorityOf(Entry) <= Priority; });
    // With priorities 5, 3, 3 on the stack, a push of 3 goes to index 1 and a push of 1 to index
    // 3, the end. The entry in force is therefore at the front, where the GetTop methods read it.
    return size_t(It - Stack.begin());
}

// PopByHandle lowers the same counter, so a handle is unique among the entries on its stack but
// can be issued again once its entry is gone. Callers have to forget a handle after popping it.
int32 IssueHandle(int32& LastHandle) { return ++LastHandle; }

// Removes the entry wherever it stands, so requests may end in another order than they began.
// LastHandle stays at or above the handles still on the stack, which lets the next push count up
// from it without a clash.
template <typename TEntry, typename THandleOf>
bool PopByHandle(std::vector<TEntry>& Stack, int32& LastHandle, int32 Handle, THandleOf HandleOf, const std::function<void(const TEntry&)>& OnPop = nullptr)
{
    const auto It = std::find_if(Stack.begin(), Stack.end(), [&](const TEntry& Entry) { return HandleOf(Entry) == Handle; });
    if (It == Stack.end())
    {
        // An unknown handle changes neither the stack nor the counter.
        return false;
    }
    if (Handle == LastHandle)
    {
        // Example: handles 1, 2 and 3 are on the stack. Popping 2 leaves the counter at 3. Popping
        // 3 takes it to 2, and as one entry remains it is then set to that entry's handle, 1. The
        // next push gets 2.
        --LastHandle;
    }
    if (OnPop)
    {
        // Runs while the entry is still on the stack, because it is passed by reference. The
        // callback must not change this same stack, or the iterator would be invalid for the
        // erase.
        OnPop(*It);
    }
    // The stack keeps its room: the same few requests are pushed and popped with every use of a point or ability.
    Stack.erase(It);
    if (Stack.size() == 1)
    {
        LastHandle = HandleOf(Stack.front());
    }
    return true;
}
} // namespace

UOstraCharacterMovement::UOstraCharacterMovement()
{
    AsyncMovementTickFunction.bCanEverTick = true;
    // Rotation during root motion starts settled at "not allowed".
    RootMotionRotationBlend.SetValueRange(0.0f, 0.0f);
    // Alpha 1 puts the blend at its end, so the blended value is 0 and GetDeltaRotation leaves
    // turning during root motion to the engine's rate.
    RootMotionRotationBlend.SetAlpha(1.0f);
}

void UOstraCharacterMovement::OnRegister()
{
    UCharacterMovementComponent::OnRegister();
    // DoJump overwrites JumpZVelocity and scales from this copy, so the factor does not build up
    // over several jumps. Jump height is v²/2g: a gravity scale of 4 needs twice the speed for the
    // same height, hence the square root there.
    BaseJumpZVelocity = JumpZVelocity;
}


// Multiplying from the left expresses the world rotation in gravity's axes, so yaw is a turn about
// the up axis even where gravity does not point down the world's Z.
FRotator UOstraCharacterMovement::ToGravityFrame(const FQuat& WorldRotation) const { return (GetWorldToGravityTransform() * WorldRotation).Rotator(); }

// --- stacks -----------------------------------------------------------------------------------------------------

int32 UOstraCharacterMovement::PushMovementProfile(UOstraCharacterMovementProfile* MovementProfile, uint64 ExternalId)
{
    // A null profile gives -1. A real one brings up to two entries on other stacks with it, and
    // their handles are stored in the profile's entry so that PopMovementProfile can take them
    // away again.
    if (!MovementProfile)
    {
        return -1;
    }
    // The priorities of stacked entries are read from the profiles themselves, so a profile's
    // Priority must not change while it is on the stack, or the order no longer holds.
    const size_t Position =
        InsertPosition(MovementProfileStack, MovementProfile->Priority, [](const FOstraStackedCharacterMovementProfile& E) { return E.MovementProfile->Priority; });
    FOstraStackedCharacterMovementProfile Entry;
    Entry.MovementProfile = MovementProfile;
    Entry.ExternalId = ExternalId;
    Entry.MovementProfileHandle = IssueHandle(LastMovementProfileHandle);
    const FOstraCharacterMovementConfig& Config = MovementProfile->MovementConfig;
    // The profile's rules go in at priority 0, so rules pushed with a higher priority outrank them
    // however high the profile itself ranks. -1 records that none were pushed.
    Entry.TransitionRulesHandle = Config.bTransitionRulesEnabled ? PushTransitionRules(Config.TransitionRules, 0) : -1;
    // The rotation mode shares the profile's priority, so a mode pushed with a higher one
    // overrides the profile's choice.
    Entry.RotationModeHandle = PushRotationMode(Config.RotationMode, MovementProfile->Priority);
    MovementProfileStack.insert(MovementProfileStack.begin() + std::ptrdiff_t(Position), Entry);
    return Entry.MovementProfileHandle;
}

bool UOstraCharacterMovement::PopMovementProfile(int32 Handle)
{
    // The callback takes back what the push put on the other two stacks.
    // LocomotionModes.CurrentMovementProfile keeps pointing at the popped profile until
    // UpdateCurrentMovementProfile runs in the next tick, so the profile has to live that long.
    return PopByHandle<FOstraStackedCharacterMovementProfile>(
        MovementProfileStack, LastMovementProfileHandle, Handle, [](const FOstraStackedCharacterMovementProfile& E) { return E.MovementProfileHandle; },
        [this](const FOstraStackedCharacterMovementProfile& E) {
            PopRotationMode(E.RotationModeHandle);
            if (E.TransitionRulesHandle != -1)
            {
                PopTransitionRules(E.TransitionRulesHandle);
            }
        });
}

// The result tells whether a hint is on for either side, not whether this call changed anything.
// Turning one side off while the other is on still returns true.
bool UOstraCharacterMovement::SetDoorPassageHint(bool bEnabled, const FVector& WingPoint, const FRotator& Direction, bool bSide)
{
    FDoorPassageHint& Hint = DoorPassageHints[bSide ? 1 : 0];
    if (bEnabled)
    {
        // Written on enabling alone: a hint that is turned off keeps its last point and direction.
        Hint.WingPoint = WingPoint;
        Hint.Direction = Direction;
    }
    Hint.bEnabled = bEnabled;
    bInDoorPassage = DoorPassageHints[0].bEnabled || DoorPassageHints[1].bEnabled;
    return bInDoorPassage;
}

void UOstraCharacterMovement::ClearDoorPassageHints()
{
    DoorPassageHints[0].bEnabled = false;
    DoorPassageHints[1].bEnabled = false;
    bInDoorPassage = false;
}

// The push does not turn the character yet. UpdateCurrentRotationMode compares the top of the
// stack with the mode in force during the tick and applies a difference then.
int32 UOstraCharacterMovement::PushRotationMode(EOstraRotationMode RotationMode, uint8 Priority)
{
    const size_t Position = InsertPosition(RotationModeStack, Priority, [](const FOstraStackedRotationMode& E) { return E.Priority; });
    const int32 Handle = IssueHandle(LastRotationModeHandle);
    RotationModeStack.insert(RotationModeStack.begin() + std::ptrdiff_t(Position), {RotationMode, Handle, Priority});
    return Handle;
}

bool UOstraCharacterMovement::PopRotationMode(int32 Handle)
{
    return PopByHandle<FOstraStackedRotationMode>(RotationModeStack, LastRotationModeHandle, Handle, [](const FOstraStackedRotationMode& E) { return E.RotationModeHandle; });
}

int32 UOstraCharacterMovement::PushLookAtMode(EOstraLookAtMode LookAtMode, uint8 Priority)
{
    const size_t Position = InsertPosition(LookAtModeStack, Priority, [](const FOstraStackedLookAtMode& E) { return E.Priority; });
    const int32 Handle = IssueHandle(LastLookAtModeHandle);
    LookAtModeStack.insert(LookAtModeStack.begin() + std::ptrdiff_t(Position), {LookAtMode, Handle, Priority});
    return Handle;
}

bool UOstraCharacterMovement::PopLookAtMode(int32 Handle)
{
    return PopByHandle<FOstraStackedLookAtMode>(LookAtModeStack, LastLookAtModeHandle, Handle, [](const FOstraStackedLookAtMode& E) { return E.LookAtModeHandle; });
}

int32 UOstraCharacterMovement::PushTransitionRules(const FOstraLocomotionAnimTransitionRules& TransitionRules, uint8 Priority)
{
    const size_t Position = InsertPosition(TransitionRulesStack, Priority, [](const FOstraStackedAnimTransitionRules& E) { return E.Priority; });
    const int32 Handle = IssueHandle(LastTransitionRulesHandle);
    TransitionRulesStack.insert(TransitionRulesStack.begin() + std::ptrdiff_t(Position), {TransitionRules, Handle, Priority});
    return Handle;
}

bool UOstraCharacterMovement::PopTransitionRules(int32 Handle)
{
    return PopByHandle<FOstraStackedAnimTransitionRules>(TransitionRulesStack, LastTransitionRulesHandle, Handle,
                                                         [](const FOstraStackedAnimTransitionRules& E) { return E.TransitionRulesHandle; });
}

FOstraLocomotionAnimTransitionRules UOstraCharacterMovement::GetTopTransitionRules() const
{
    // An empty stack yields default rules, so callers need no check of their own.
    return TransitionRulesStack.empty() ? FOstraLocomotionAnimTransitionRules() : TransitionRulesStack.front().TransitionRules;
}

UOstraCharacterMovementProfile* UOstraCharacterMovement::GetTopMovementProfile() const
{
    return MovementProfileStack.empty() ? nullptr : MovementProfileStack.front().MovementProfile;
}

EOstraRotationMode UOstraCharacterMovement::GetTopRotationMode() const
{
    return RotationModeStack.empty() ? EOstraRotationMode::None : RotationModeStack.front().RotationMode;
}

EOstraLookAtMode UOstraCharacterMovement::GetTopLookAtMode() const { return LookAtModeStack.empty() ? EOstraLookAtMode::None : LookAtModeStack.front().LookAtMode; }

void UOstraCharacterMovement::UpdateCurrentMovementProfile()
{
    // Copies the sync modes out of the top profile, so the tick works with one settled choice even
    // if the stack changes meanwhile. Without a profile nothing is synchronised with the animation
    // and paths use acceleration.
    LocomotionModes.CurrentMovementProfile = GetTopMovementProfile();
    if (LocomotionModes.CurrentMovementProfile)
    {
        const FOstraCharacterMovementConfig& Config = LocomotionModes.CurrentMovementProfile->MovementConfig;
        LocomotionModes.CurrentVelocitySyncMode = Config.VelocitySyncMode;
        LocomotionModes.CurrentRotationSyncMode = Config.RotationSyncMode;
        LocomotionModes.bUseAccelerationForPaths = Config.bUseAccelerationForPaths;
    }
    else
    {
        LocomotionModes.CurrentVelocitySyncMode = EOstraVelocitySyncMode::None;
        LocomotionModes.CurrentRotationSyncMode = EOstraRotationSyncMode::None;
        LocomotionModes.bUseAccelerationForPaths = true;
    }
}

void UOstraCharacterMovement::UpdateCurrentRotationMode()
{
    const EOstraRotationMode Top = GetTopRotationMode();
    // Acts on a change alone, so orientation flags that other code sets directly stay as they are
    // until the top mode changes.
    if (Top != LocomotionModes.CurrentRotationMode)
    {
        LocomotionModes.CurrentRotationMode = Top;
        ApplyRotationMode(Top);
    }
}

void UOstraCharacterMovement::UpdateCurrentLookAtMode()
{
    const EOstraLookAtMode Top = GetTopLookAtMode();
    if (Top != LocomotionModes.CurrentLookAtMode)
    {
        LocomotionModes.CurrentLookAtMode = Top;
        OnLookAtModeChanged(Top);
    }
}

void UOstraCharacterMovement::ApplyRotationMode(EOstraRotationMode Mode)
{
    if (APawn* Pawn = GetPawnOwner())
    {
        // Taking the controller's yaw directly would turn the pawn at once and bypass the limited
        // steps of GetDeltaRotation.
        Pawn->bUseControllerRotationYaw = false;
    }
    // At most one of the two engine flags is set, and with the mode None both are off.
    bOrientRotationToMovement = Mode == EOstraRotationMode::FaceVelocity;
    bUseControllerDesiredRotation = Mode == EOstraRotationMode::FaceDirection;
}

// --- speeds, accelerations, gravity -----------------------------------------------------------------------------

float UOstraCharacterMovement::GetProfileGravityScale() const
{
    // GetGravityZ and DoJump both use this factor. They have to agree, or the jump height would
    // change with the profile's gravity.
    return LocomotionModes.CurrentMovementProfile && LocomotionModes.CurrentMovementProfile->MovementConfig.bUseGravityScale
               ? LocomotionModes.CurrentMovementProfile->MovementConfig.GravityScale
               : 1.0f;
}

float UOstraCharacterMovement::GetGravityZ() const
{
    // The physics volume's gravity; the engine component's own gravity scale does not enter.
    return UPawnMovementComponent::GetGravityZ() * GetProfileGravityScale();
}

// In the air this is 0, so ScaleInputAcceleration returns no acceleration there whatever the
// input.
float UOstraCharacterMovement::GetMaxAcceleration() const { return IsFalling() ? 0.0f : LocomotionModes.CurrentMaxAcceleration; }

FVector UOstraCharacterMovement::ScaleInputAcceleration(const FVector& InputVector) const
{
    FVector Result = InputVector;
    // Input longer than 1 is cut to length 1, so a diagonal of (1, 1) gains nothing over a
    // straight push. Shorter input stays proportional.
    if (Result.SizeSquared() > 1.0)
    {
        Result = Result.GetSafeNormal();
    }
    Result *= double(GetMaxAcceleration());
    const FVector Up = GetGravityDirection() * -1.0;
    const double Vertical = Result.Dot(Up);
    const FVector Horizontal = Result - Up * Vertical;
    const double HorizontalSize = Horizontal.Size();
    // Weak input is raised to the minimum across the ground: a maximum of 1000 with an input of
    // 0.1 gives 100, and a minimum of 200 turns that into 200 in the same direction. The part
    // along the up axis is kept, and zero input stays zero.
    if (HorizontalSize > 0.0 && HorizontalSize < double(LocomotionModes.CurrentMinAcceleration))
    {
        Result = Horizontal * (double(LocomotionModes.CurrentMinAcceleration) / HorizontalSize) + Up * Vertical;
    }
    return Result;
}

void UOstraCharacterMovement::UpdateProfileSpeeds()
{
    const FOstraCharacterMovementConfig* Config = LocomotionModes.CurrentMovementProfile ? &LocomotionModes.CurrentMovementProfile->MovementConfig : nullptr;
    // Without an updated component the actor yaw last stored by the look-at update is used.
    const double ActorYaw = UpdatedComponent ? ToGravityFrame(GetUpdatedQuat()).Yaw : AimState.ActorRotation.Yaw;
    if (bHasRequestedVelocity)
    {
        const FVector Horizontal(RequestedVelocity.X, RequestedVelocity.Y, 0.0);
        const double Speed = Horizontal.Size();
        // A request slower than MinSpeed is sped up in its own direction: (30, 40) has speed 50
        // and becomes (60, 80) for a MinSpeed of 100. A request of practically zero has no
        // direction to scale and is left alone.
        if (Config && Speed > 1e-8 && Speed < double(Config->MinSpeed))
        {
            const double Scale = double(Config->MinSpeed) / Speed;
            RequestedVelocity.X *= Scale;
            RequestedVelocity.Y *= Scale;
        }
        VelocityInput.bHasMoveRequest = Speed > 1e-8;
        VelocityInput.InputDirection = Speed > 1e-8 ? Horizontal / Speed : FVector();
        // While InputValue is zero the angle keeps its last value, and InputYawOffset below is
        // measured from that.
        if (VelocityInput.InputValue != 0.0f)
        {
            VelocityInput.InputAngle = float(FMath::RadiansToDegrees(std::atan2(VelocityInput.InputDirection.Y, VelocityInput.InputDirection.X)));
        }
    }
    VelocityInput.InputYawOffset = OstraMovementMath::NormalizeYaw(double(VelocityInput.InputAngle) - ActorYaw);

    float ProfileSpeed = UCharacterMovementComponent::GetMaxSpeed();
    if (Config && LocomotionModes.CurrentRotationMode == EOstraRotationMode::FaceVelocity)
    {
        ProfileSpeed = Config->MaxSpeed;
        if (LocomotionModes.CurrentVelocitySyncMode != EOstraVelocitySyncMode::None)
        {
            // With velocity synchronised to the animation, the horizontal root speed sets the
            // limit: curve values of 300 and 400 with a RootSpeedScale of 0.5 give 250. If the
            // curves stand at practically zero, MaxSpeed takes over, as a limit of 0 would keep
            // the character from moving.
            const float RootSpeed2D =
                std::sqrt(RootSpeeds.RootSpeed[0] * RootSpeeds.RootSpeed[0] + RootSpeeds.RootSpeed[1] * RootSpeeds.RootSpeed[1]) * Config->RootSpeedScale;
            ProfileSpeed = RootSpeed2D > 1e-4f ? RootSpeed2D : Config->MaxSpeed;
        }
    }
    else if (Config && LocomotionModes.CurrentRotationMode == EOstraRotationMode::FaceDirection)
    {
        // The scale is looked up by the angle between input and facing, so sideways and backward
        // movement can have speeds of their own.
        ProfileSpeed =
            Config->bUseSpeedScale ? Config->MaxSpeed * Config->SpeedScale.GetRichCurveConst()->Eval(VelocityInput.InputYawOffset) : Config->MaxSpeed;
    }
    // The override and the profile speed are mixed by weight, and the combat scale touches the
    // profile's share alone: weight 0.25, override 200, profile speed 400 and combat scale 0.5
    // give 50 + 150 = 200.
    StepSpeeds.CurrentMaxSpeed = InputShaping.SpeedOverrideWeight * InputShaping.SpeedOverride +
                                 (1.0f - InputShaping.SpeedOverrideWeight) * ProfileSpeed * AppliedCombatMovementSpeedScale;
    // The profile's braking holds in the default land mode; other modes keep the engine's value.
    StepSpeeds.CurrentBrakingDeceleration =
        Config && MovementMode == DefaultLandMovementMode ? Config->BrakingDeceleration : UCharacterMovementComponent::GetMaxBrakingDeceleration();
}

// Returns 0 where a turn is refused or comes from elsewhere: without a profile, in the air from
// InAirMaxRequestedTurnAngle upwards, and on the ground while a rotation sync mode is set.
float UOstraCharacterMovement::GetRotationSpeedForTurnAngle(float TurnAngle) const
{
    if (!LocomotionModes.CurrentMovementProfile)
    {
        return 0.0f;
    }
    const FOstraCharacterMovementConfig& Config = LocomotionModes.CurrentMovementProfile->MovementConfig;
    if (IsFalling())
    {
        return TurnAngle >= Config.InAirMaxRequestedTurnAngle ? 0.0f : Config.InAirRotationSpeedToTurnAngle.GetRichCurveConst()->Eval(TurnAngle);
    }
    return LocomotionModes.CurrentRotationSyncMode == EOstraRotationSyncMode::None ? Config.RotationSpeedToTurnAngle.GetRichCurveConst()->Eval(TurnAngle)
                                                                                   : 0.0f;
}

void UOstraCharacterMovement::SetOverrideInputSize(float Value)
{
    // A finite value ends up between 0 and 1, even -1, which is clamped to 0. The stored -1 can
    // therefore come from a value that is not finite and from nothing else passed in here.
    InputShaping.OverrideInputSize = std::isfinite(Value) ? FMath::Clamp(Value, 0.0f, 1.0f) : -1.0f;
}

// --- root-motion curves, rotation and jump ------------------------------------------------------------------------

void UOstraCharacterMovement::UpdateRootMotionCurves(float DeltaTime)
{
    if (const ACharacter* Character = GetCharacterOwner())
    {
        const USkeletalMeshComponent* Mesh = Character->GetMesh();
        UAnimInstance* MeshInstance = Mesh ? Mesh->GetAnimInstance() : nullptr;
        // Follows a change of the mesh's animation instance. Without a character owner the last
        // instance stays in use.
        if (MeshInstance != CachedAnimInstance)
        {
            CachedAnimInstance = MeshInstance;
        }
    }
    // The last animation update may still run on a worker: its results are read only once it is done. Only the
    // game thread may wait for it (a worker waiting could hold the task system up).
    if (CachedAnimInstance && FGameThreadQueue::IsInGameThread())
    {
        CachedAnimInstance->CompleteParallelUpdate();
    }
    const auto Curve = [this](FName Name) { return CachedAnimInstance ? CachedAnimInstance->GetCurveValue(Name) : 0.0f; };
    RootSpeeds.RootSpeed = {Curve(RootSpeedXCurve), Curve(RootSpeedYCurve), Curve(RootSpeedZCurve)};
    const float NewRootSpeedWeight = FMath::Clamp(Curve(RootSpeedWeightCurve), 0.0f, 1.0f);
    // The deltas compare this update's weight with the previous one, so they must be taken before
    // the stored weight is overwritten: 0.6 after 0.4 gives 0.2.
    RootSpeeds.RootSpeedWeightDelta = NewRootSpeedWeight - RootSpeeds.RootSpeedWeight;
    RootSpeeds.RootSpeedWeight = NewRootSpeedWeight;
    RootSpeeds.RootYawSpeed = Curve(RootYawSpeedCurve);
    const float NewRootYawSpeedWeight = FMath::Clamp(Curve(RootYawSpeedWeightCurve), 0.0f, 1.0f);
    RootSpeeds.RootYawSpeedWeightDelta = NewRootYawSpeedWeight - RootSpeeds.RootYawSpeedWeight;
    RootSpeeds.RootYawSpeedWeight = NewRootYawSpeedWeight;
    RootSpeedScaleDelta = Curve(RootSpeedScaleDeltaCurve);
    RemainingTurnAngleWeight = Curve(TurnTransitionCurve);
    StartTransitionWeight = Curve(StartTransitionCurve);
    RootSpeeds.StopTransitionWeight = Curve(StopTransitionCurve);
    PivotTransitionWeight = Curve(PivotTransitionCurve);

    // The root speed scale, with the slope correction of stopping animations.
    float ProfileScale = 1.0f;
    float ScaleDeltaTarget = 0.0f;
    // A hold lasts for one update: the previous profile scale is used again, and the slope
    // correction moves towards 0 meanwhile.
    if (bHoldRootSpeedScale)
    {
        ProfileScale = RootSpeeds.ProfileRootSpeedScale;
        bHoldRootSpeedScale = false;
    }
    else
    {
        // With a root speed weight of 1 the scale stays at 1, unless the velocity is driven by the
        // animation.
        if (LocomotionModes.CurrentMovementProfile &&
            (std::abs(RootSpeeds.RootSpeedWeight - 1.0f) > 0.0001f || LocomotionModes.CurrentVelocitySyncMode == EOstraVelocitySyncMode::AnimDriven))
        {
            const FOstraCharacterMovementConfig& Config = LocomotionModes.CurrentMovementProfile->MovementConfig;
            // Animation-driven profiles use the fixed RootSpeedScale. For the others a play rate
            // can be looked up from the present ground speed.
            ProfileScale = Config.bUseCyclePlayRate && Config.VelocitySyncMode != EOstraVelocitySyncMode::AnimDriven
                               ? Config.CyclePlayRateToSpeed.GetRichCurveConst()->Eval(VelocityInput.LocalSpeed2D)
                               : Config.RootSpeedScale;
        }
        RootSpeeds.ProfileRootSpeedScale = ProfileScale;
        // The floor normal's up component is the cosine of the slope, and cosines fall as slopes
        // rise, so the floor is steep when the limit's cosine is the larger one.
        const double FloorUp = CurrentFloor.HitResult.ImpactNormal.Dot(GetGravityDirection() * -1.0);
        const bool bSteepFloor = std::cos(FMath::DegreesToRadians(CVarRootSpeedDeltaMinFloorAngle.GetValueOnGameThread())) > FloorUp;
        // Needs all of these at once: the console switch, the default land mode, a stop transition
        // that is playing and a steep floor. Otherwise the correction's weight moves back to 0.
        ScaleDeltaTarget = CVarEnableRootSpeedScaleDelta.GetValueOnGameThread() >= 1 && MovementMode == DefaultLandMovementMode &&
                                   RootSpeeds.StopTransitionWeight > 0.0001f && bSteepFloor
                               ? 1.0f
                               : 0.0f;
    }
    RootSpeedScaleDeltaWeight =
        float(FMath::FInterpConstantTo(RootSpeedScaleDeltaWeight, ScaleDeltaTarget, DeltaTime, CVarRootSpeedDeltaWeightInterpolator.GetValueOnGameThread()));
    // With a correction weight of 0.5, a curve value of 0.2 and a profile scale of 1 the factor is
    // 1.1.
    RootSpeeds.RootSpeedScaleFactor = RootSpeedScaleDeltaWeight * RootSpeedScaleDelta + ProfileScale;

    // A jump held back until the animation lifts the root.
    if (LocomotionModes.CurrentVelocitySyncMode != EOstraVelocitySyncMode::None && !IsFalling() && bJumpPending && std::abs(RootSpeeds.RootSpeed[2]) > 1.0f)
    {
        // DoJump refuses and sets bJumpPending while the vertical root speed is practically zero.
        // Asking again once that speed passes 1 gets the waiting jump through DoJump's test.
        if (ACharacter* Character = GetCharacterOwner())
        {
            Character->CheckJumpInput(DeltaTime);
        }
    }
    if (bJumpPending && IsFalling())
    {
        // A pending jump ends as soon as the character is in the air, whether it jumped or fell,
        // so it is not carried over to the next landing.
        bJumpPending = false;
    }
    VelocityInput.YawRate = 0.0f;
}

void UOstraCharacterMovement::SetRotationDuringRootMotion(bool bAllow, const FAlphaBlendArgs& BlendSettings, float RotationRate)
{
    // While LockRotationDuringRootMotion is in force a request is dropped, not stored; the caller
    // has to ask again after the unlock.
    if (RotationDuringRootMotionBlockers > 0)
    {
        return;
    }
    RootMotionRotationBlend.SetBlendTime(BlendSettings.BlendTime);
    RootMotionRotationBlend.SetBlendOption(BlendSettings.BlendOption);
    // The new blend starts at the value reached so far. Withdrawing the permission halfway through
    // a blend runs from 0.5 down to 0 without a jump.
    RootMotionRotationBlend.SetValueRange(RootMotionRotationBlend.GetBlendedValue(), bAllow ? 1.0f : 0.0f);
    RootMotionRotationBlend.Reset();
    // A permission raises the flag at once. When it is withdrawn the flag stays up until
    // TickComponent finds the blend at 0, so the turning can fade out.
    if (bAllow)
    {
        bAllowPhysicsRotationDuringAnimRootMotion = true;
        RootMotionRotationRate = RotationRate;
    }
}

// Gives the engine the turn allowed for this step. Root motion or a missing profile comes first,
// then a running warp, then the current rotation mode. Although the method is const, its
// FaceDirection case advances the stored spring, so a second call within a step moves the spring
// on again.
FRotator UOstraCharacterMovement::GetDeltaRotation(float DeltaTime) const
{
    const double Scale = AppliedCombatRotationSpeedScale;
    if (HasAnimRootMotion() || !LocomotionModes.CurrentMovementProfile)
    {
        const float Blended = RootMotionRotationBlend.GetBlendedValue();
        if (Blended > 0.0f)
        {
            // A rate of 360 at a blend value of 0.5 and a combat scale of 1 allows 3 degrees in
            // 1/60 second.
            return FRotator(0.0, std::min(360.0, double(RootMotionRotationRate) * Scale * Blended * DeltaTime), 0.0);
        }
        const FRotator Engine = UCharacterMovementComponent::GetDeltaRotation(DeltaTime);
        return FRotator(Engine.Pitch, Engine.Yaw * Scale, Engine.Roll);
    }
    const double ActorYaw = UpdatedComponent ? ToGravityFrame(GetUpdatedQuat()).Yaw : AimState.ActorRotation.Yaw;
    if (bWarpBlending)
    {
        // Hands out the whole remaining way to WarpYaw, taken the short way round: from 170 to
        // -170 is 20 degrees. The smoothing lies in WarpYaw itself, which UpdateWarpYaw moves
        // along, and the combat scale has no part in it.
        return FRotator(0.0, FRotator::NormalizeAxis(WarpYaw - ActorYaw), 0.0);
    }
    const FOstraCharacterMovementConfig& Config = LocomotionModes.CurrentMovementProfile->MovementConfig;
    switch (LocomotionModes.CurrentRotationMode)
    {
    case EOstraRotationMode::FaceVelocity:
    {
        // The yaw rate already carries the combat scale.
        const double DegreesPerSecond = Scale * RootSpeeds.RootSpeedScaleFactor * RootSpeeds.RootYawSpeed * RootSpeeds.RootYawSpeedWeight +
                                        (1.0f - RootSpeeds.RootYawSpeedWeight) * FMath::RadiansToDegrees(VelocityInput.YawRate);
        // The weight mixes the curve's yaw speed with the computed yaw rate, which is stored in
        // radians. A weight of 0.5, a curve speed of 90, scales of 1 and a rate equal to 30
        // degrees per second give 60 degrees per second.
        return FRotator(0.0, std::min(360.0, DegreesPerSecond * DeltaTime), 0.0);
    }
    case EOstraRotationMode::FaceDirection:
    {
        const double Offset = FRotator::NormalizeAxis(AimState.ControlRotation.Yaw - ActorYaw);
        // The spring works on the angle still to turn and pulls it towards 0. If an offset of 40
        // degrees is 30 after the step, the character turns by the 10 degrees between them.
        double Position = Offset;
        const FOstraLocomotionSpringInterpolator& Spring = Config.RotationSpringInterpolator;
        // Without mass or elapsed time the spring is skipped. Position then equals Offset, and the
        // spring's turn is 0. The test also guards the two divisions below.
        if (DeltaTime > 1e-8f && Spring.Mass != 0.0f)
        {
            // A target that moved since the last step gives the spring a velocity to aim for. The
            // first step has no earlier target to compare with and uses 0.
            const double TargetVelocity = bDirectionSpringStarted ? -Spring.TargetVelocityAmount * DirectionSpringTargetChange / DeltaTime : 0.0;
            double Velocity = DirectionSpringState;
            // The square root gives radians per second, and dividing by two pi makes cycles per
            // second of it: stiffness 100 and mass 1 give 10, or about 1.59 cycles.
            const double Frequency = std::sqrt(std::max(0.0, double(Spring.Stiffness) / Spring.Mass)) / (2.0 * FMath::Pi);
            FMath::SpringDamperStep(Position, Velocity, 0.0, TargetVelocity, DeltaTime, Frequency, Spring.DampingRatio);
            DirectionSpringState = float(Velocity);
            // Used up here, so one change of the target is counted in one step.
            DirectionSpringTargetChange = 0.0f;
            bDirectionSpringStarted = true;
        }
        // Any weight on the yaw curve hands the turn to the animation completely. The spring's
        // result is not mixed in, though its state has moved on.
        const double Yaw =
            RootSpeeds.RootYawSpeedWeight != 0.0f ? double(RootSpeeds.RootSpeedScaleFactor) * RootSpeeds.RootYawSpeed * DeltaTime : Offset - Position;
        return FRotator(0.0, std::min(360.0, Yaw * Scale), 0.0);
    }
    case EOstraRotationMode::None:
        break;
    }
    return FRotator();
}

bool UOstraCharacterMovement::DoJump()
{
    // A jump asked for while the crouch wish is set is used up by clearing that wish; leaving the
    // ground takes another jump.
    if (bWantsToCrouch)
    {
        bWantsToCrouch = false;
        return false;
    }
    if (LocomotionModes.CurrentVelocitySyncMode != EOstraVelocitySyncMode::None && !IsFalling() && std::abs(RootSpeeds.RootSpeed[2]) <= 0.0001f)
    {
        // The crouch ends here, while the jump waits, which is why the pending branch further down
        // does not end it again.
        if (IsCrouching())
        {
            UnCrouch();
        }
        bJumpPending = true;
        return false;
    }
    OnJumped.Broadcast();
    if (bJumpPending)
    {
        bJumpPending = false;
    }
    else if (IsCrouching())
    {
        UnCrouch();
    }
    // The jump reaches the same height whatever gravity the profile gives.
    JumpZVelocity = BaseJumpZVelocity * std::sqrt(std::max(0.0f, GetProfileGravityScale()));
    if (IsAsyncMovementEnabled())
    {
        RaiseAsyncJumpVelocity();
    }
    // The base class takes the take-off speed from JumpZVelocity, so the scaled value has to be in
    // place before this call.
    return UCharacterMovementComponent::DoJump();
}

void UOstraCharacterMovement::Crouch()
{
    if (!CanCrouchInCurrentState())
    {
        return;
    }
    UCharacterMovementComponent::Crouch();
    // The base class can refuse to crouch, so the state is checked before listeners are told.
    if (IsCrouching())
    {
        OnCrouched.Broadcast();
    }
}

void UOstraCharacterMovement::UnCrouch()
{
    if (!IsCrouching())
    {
        return;
    }
    UCharacterMovementComponent::UnCrouch();
    // Where there is no room to stand up, the base class keeps the character crouched and nothing
    // is broadcast.
    if (!IsCrouching())
    {
        OnUncrouched.Broadcast();
    }
}

// --- look-at and facing -------------------------------------------------------------------------------------------

namespace
{
// Compares bytes and not values. 0.0 and -0.0 count as different, which costs one needless
// conversion, while a NaN equals itself here and does not force a conversion in each update.
template <typename T>
bool SameBits(const T& A, const T& B)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&A, &B, sizeof(T)) == 0;
}
} // namespace

// Has to run after the mode updates, since it reads the modes in force. It also reads last
// update's LookAtYaw before replacing it, and leaves TurnInPlaceAngle behind for
// UpdateWarpTargetYaw.
void UOstraCharacterMovement::UpdateLookAt(float DeltaTime)
{
    APawn* Pawn = GetPawnOwner();
    if (!Pawn)
    {
        return;
    }
    // 1. The actor's and the control's rotations in the gravity frame, and the aim between them.
    RefreshLookAtRotations(*Pawn);
    AimState.AimYaw = OstraMovementMath::NormalizeYaw(AimState.ControlRotation.Yaw - AimState.ActorRotation.Yaw);
    AimState.AimPitch = OstraMovementMath::NormalizeYaw(AimState.ControlRotation.Pitch);

    // 2. The mode that applies, and what it makes of the aim.
    IOstraCharacterInterface* Character = Cast<IOstraCharacterInterface>(Pawn);
    const FOstraCharacterMovementConfig* Config = LocomotionModes.CurrentMovementProfile ? &LocomotionModes.CurrentMovementProfile->MovementConfig : nullptr;
    // The question about targets is passed as a function, so EffectiveMode can do without asking
    // the character when the modes already settle the matter.
    const EOstraLookAtMode Mode = OstraLookAtRules::EffectiveMode(LocomotionModes.CurrentRotationMode, LocomotionModes.CurrentLookAtMode, Config,
                                                                  [Character] { return Character && Character->HasLookAtTargets(); });
    const FOstraLookAt Resolved = OstraLookAtRules::Resolve(Mode, LocomotionModes.CurrentRotationMode, Config, AimState.AimYaw, AimState.AimPitch, LookAt.LookAtYaw,
                                                          InputShaping.InputSize, VelocityInput.LocalSpeed2D);
    LookAt.LookAtYaw = Resolved.Yaw;
    LookAt.LookAtPitch = Resolved.Pitch;
    InputShaping.TurnInPlaceAngle = Resolved.TurnInPlaceAngle;
    LookAt.bTargetInFOV = Resolved.bTargetInFOV;
    LookAt.bIsFacingTarget = Resolved.bIsFacingTarget;

    // 3. The character has the last word on where it looks.
    if (Character)
    {
        FRotator Adjusted;
        // The pitch and yaw in Adjusted replace the resolved ones in any case. An implementation
        // that wants no change has to copy the look-at rotation it was given into Adjusted.
        Character->ModifyDesiredRotation(DeltaTime, FRotator(AimState.AimPitch, AimState.AimYaw, 0.0), FRotator(LookAt.LookAtPitch, LookAt.LookAtYaw, 0.0), Adjusted);
        LookAt.LookAtPitch = float(Adjusted.Pitch);
        LookAt.LookAtYaw = float(Adjusted.Yaw);
    }
}

void UOstraCharacterMovement::RefreshLookAtRotations(const APawn& Pawn)
{
    FLookAtConversions& Memo = LookAtConversions;
    // Both stored rotations were converted with the old gravity transform, so a new transform
    // makes both invalid, even if the actor and the control have not moved.
    if (!SameBits(Memo.Gravity, GetWorldToGravityTransform()))
    {
        Memo.Gravity = GetWorldToGravityTransform();
        Memo.bActorValid = false;
        Memo.bControlValid = false;
    }
    // Without an updated component the actor rotation keeps its last value.
    if (UpdatedComponent)
    {
        const FQuat Quat = GetUpdatedQuat();
        if (!Memo.bActorValid || !SameBits(Memo.ActorQuat, Quat))
        {
            Memo.ActorQuat = Quat;
            Memo.ActorRotation = ToGravityFrame(Quat);
            Memo.bActorValid = true;
        }
        AimState.ActorRotation = Memo.ActorRotation;
    }
    const FRotator Control = Pawn.GetControlRotation();
    // The control rotation has a validity flag of its own, so a camera that turns around a still
    // actor causes one conversion and not two.
    if (!Memo.bControlValid || !SameBits(Memo.Control, Control))
    {
        Memo.Control = Control;
        Memo.ControlRotation = ToGravityFrame(Control.Quaternion());
        Memo.bControlValid = true;
    }
    AimState.ControlRotation = Memo.ControlRotation;
}

// --- warp yaw -----------------------------------------------------------------------------------------------------

void UOstraCharacterMovement::SetWarpTargetYaw(float InTargetYaw)
{
    WarpTargetYaw = OstraMovementMath::NormalizeYaw(InTargetYaw);
    bHasWarpTargetYaw = true;
}

void UOstraCharacterMovement::UpdateWarpTargetYaw()
{
    // In rising order of precedence the target is the input direction; the aim, when the character
    // faces its control direction, turns on the spot or stops with a turn; and WarpYawOverride
    // while bWarpYawOverride is set.
    float Desired = VelocityInput.InputAngle;
    if (bWarpYawOverride)
    {
        Desired = WarpYawOverride;
    }
    else
    {
        // Turning on the spot means no ground speed, no input and an angle that UpdateLookAt has
        // asked for.
        const bool bTurnsInPlace =
            std::abs(VelocityInput.LocalSpeed2D) <= 1e-8f && std::abs(InputShaping.InputSize) <= 1e-8f && InputShaping.TurnInPlaceAngle != 0.0f;
        const FOstraLocomotionAnimTransitionRules Rules = GetTopTransitionRules();
        // The weight comes from the stop curve read in UpdateRootMotionCurves, so the aim counts
        // here for as long as that curve is above 0. The disabling rule outranks the enabling one.
        const bool bStopsWithTurn = !Rules.bDisableStopTransitions && Rules.bEnableStopWithTurnTransitions && RootSpeeds.StopTransitionWeight > 0.0f;
        if (LocomotionModes.CurrentRotationMode == EOstraRotationMode::FaceDirection || bTurnsInPlace || bStopsWithTurn)
        {
            Desired = AimState.AimYaw;
        }
    }
    SetWarpTargetYaw(Desired);
}

void UOstraCharacterMovement::StartWarpYawBlend(const FOstraWarpYawBlendSettings& BlendSettings)
{
    WarpBlendSettings = BlendSettings;
    // With a disabled blend the start and the target are still stored, but the warp does not run
    // and GetDeltaRotation goes on to the rotation mode.
    bWarpBlending = BlendSettings.bEnabled;
    WarpBlend = FAlphaBlend(BlendSettings.Blend.BlendTime);
    WarpBlend.SetBlendOption(BlendSettings.Blend.BlendOption);
    WarpBlend.SetValueRange(0.0f, 1.0f);
    WarpBlend.Reset();
    WarpStartYaw =
        UpdatedComponent ? OstraMovementMath::NormalizeYaw(ToGravityFrame(GetUpdatedQuat()).Yaw) : OstraMovementMath::NormalizeYaw(AimState.ActorRotation.Yaw);
    // A target already set through SetWarpTargetYaw is kept; otherwise one is picked now.
    // UpdateWarpYaw drops the mark when the blend ends, so the next warp does not reuse an old
    // target.
    if (!bHasWarpTargetYaw)
    {
        UpdateWarpTargetYaw();
    }
    WarpYaw = WarpStartYaw;
}

void UOstraCharacterMovement::UpdateWarpYaw(float DeltaTime)
{
    if (!bWarpBlending)
    {
        return;
    }
    // Tested before the update, so the tick in which the blend reaches its end still offers the
    // final yaw to GetDeltaRotation. The warp is switched off one tick later.
    if (WarpBlend.IsComplete())
    {
        bWarpBlending = false;
        bHasWarpTargetYaw = false;
        return;
    }
    WarpBlend.Update(DeltaTime);
    // From 170 to -170 the normalised difference is 20 degrees, so a blend value of 0.25 gives
    // 175. Without normalising, the character would turn 340 degrees the other way.
    WarpYaw = OstraMovementMath::NormalizeYaw(WarpStartYaw + WarpBlend.GetBlendedValue() * FRotator::NormalizeAxis(WarpTargetYaw - WarpStartYaw));
}

// --- ground probe and landing decisions ---------------------------------------------------------------------------

bool UOstraCharacterMovement::CanJump() const { return !ProbeInput.bHasGroundProbe || ProbeInput.GroundProbe.AllowsJump(GroundState.bProbeBlocksJump); }

// Asks the stored probe without looking at bHasGroundProbe, so the caller has to know that the
// probe belongs to this tick.
bool UOstraCharacterMovement::IsGroundWithinReach() const { return ProbeInput.GroundProbe.IsWithinStep(MaxStepHeight); }

void UOstraCharacterMovement::CacheFrameMovementState()
{
    // Probe values are copied on each call. The frame stamp limits the estimate below to once per
    // frame.
    if (ProbeInput.bHasGroundProbe)
    {
        GroundInfo.GroundDistance = ProbeInput.GroundProbe.Distance;
        GroundInfo.bWalkable = ProbeInput.GroundProbe.IsGroundJumpable();
        GroundInfo.bSlideable = ProbeInput.GroundProbe.IsGroundSlope();
        GroundInfo.bLedge = ProbeInput.GroundProbe.IsGroundEdge();
        return;
    }
    const UWorld* World = GetWorld();
    if (!GetCharacterOwner() || !World || GroundInfo.FrameStamp == World->GetFrameCounter())
    {
        return;
    }
    const bool bWalking = MovementMode == DefaultLandMovementMode;
    // Without a probe the movement mode is all there is to go by: the default land mode counts as
    // standing on walkable ground, and other modes report the full trace distance and nothing
    // walkable.
    GroundInfo.GroundDistance = bWalking ? 0.0f : GroundTraceDistance;
    GroundInfo.bWalkable = bWalking;
    GroundInfo.bSlideable = false;
    GroundInfo.bLedge = false;
    GroundInfo.FrameStamp = World->GetFrameCounter();
}

bool UOstraCharacterMovement::ShouldCatchAir(const FFindFloorResult& OldFloor, const FFindFloorResult& NewFloor)
{
    if (!ProbeInput.bHasGroundProbe)
    {
        return UCharacterMovementComponent::ShouldCatchAir(OldFloor, NewFloor);
    }
    // The two floors are not compared here. MaxStepHeight is the profile's own value while
    // PhysWalking has it swapped in.
    return ShouldFallFromGroundProbe(MaxStepHeight);
}

bool UOstraCharacterMovement::CheckFall(const FFindFloorResult& OldFloor, const FHitResult& Hit, const FVector& Delta, const FVector& OldLocation, float RemainingTime,
                                        float TimeTick, int32 Iterations, bool bMustJump)
{
    if (!ProbeInput.bHasGroundProbe)
    {
        return UCharacterMovementComponent::CheckFall(OldFloor, Hit, Delta, OldLocation, RemainingTime, TimeTick, Iterations, bMustJump);
    }
    // While the probe sees no reason to fall, the walking step goes on, even if bMustJump is set.
    if (!ProbeInput.GroundProbe.ShouldFall(MaxStepHeight, GroundState.bProbeFallsWhenNotWalkable))
    {
        return false;
    }
    // The probe decides: the character falls whatever the must-jump flag and its ledge rules say.
    HandleWalkingOffLedge(OldFloor.HitResult.ImpactNormal, OldFloor.HitResult.Normal, OldLocation, TimeTick);
    // HandleWalkingOffLedge can already have changed the movement mode, for instance by starting a
    // jump. Falling is started here if the character still counts as being on the ground.
    if (IsMovingOnGround())
    {
        StartFalling(Iterations, RemainingTime, TimeTick, Delta, OldLocation);
    }
    return true;
}

void UOstraCharacterMovement::MaintainHorizontalGroundVelocity()
{
    // If the probe finds no ground floor, the base class's flattening is skipped and the velocity
    // keeps its part along the up axis.
    if (!ProbeInput.bHasGroundProbe || ProbeInput.GroundProbe.HasGroundFloor())
    {
        UCharacterMovementComponent::MaintainHorizontalGroundVelocity();
    }
}

bool UOstraCharacterMovement::IsValidLandingSpot(const FVector& CapsuleLocation, const FHitResult& Hit) const
{
    if (!ProbeInput.bHasGroundProbe)
    {
        return UCharacterMovementComponent::IsValidLandingSpot(CapsuleLocation, Hit);
    }
    const FVector Up = GetGravityDirection() * -1.0;
    if (Hit.bStartPenetrating)
    {
        // A sweep that starts inside geometry gives no usable point of contact, so the normal
        // decides: it needs some upward part.
        if (Hit.Normal.Dot(Up) < 0.0001)
        {
            return false;
        }
    }
    else
    {
        const UCapsuleComponent* Capsule = Cast<UCapsuleComponent>(UpdatedComponent);
        if (!Capsule)
        {
            return false;
        }
        const FVector Scale = Capsule->GetComponentScale();
        // The smaller of the two horizontal scales is used, so an unevenly scaled capsule does not
        // get too large a radius.
        const float Radius = Capsule->GetUnscaledCapsuleRadius() * float(std::min(std::abs(Scale.X), std::abs(Scale.Y)));
        const float HalfHeight = Capsule->GetUnscaledCapsuleHalfHeight() * float(std::abs(Scale.Z));
        // The centre of the capsule's lower cap lies at the centre height minus half-height plus
        // radius. With 100, 90 and 30 that is 40: a hit at 45 touches the side and is no landing,
        // while a hit at 12 passes on to the next test.
        if (Hit.ImpactPoint.Dot(Up) >= Hit.Location.Dot(Up) - HalfHeight + Radius)
        {
            return false;
        }
        // A contact too near the capsule's outer rim gives no hold to stand on.
        if (!IsWithinEdgeTolerance(Hit.Location, Hit.ImpactPoint, Radius))
        {
            return false;
        }
    }
    // A contact that fits the capsule is still refused when the probe does not allow a landing,
    // which depends on bProbeAllowsLedgeLanding as well.
    if (!ProbeInput.GroundProbe.AllowsLanding(GroundState.bProbeAllowsLedgeLanding))
    {
        return false;
    }
    // A sweep that moved up never lands.
    return (Hit.TraceEnd - Hit.TraceStart).Dot(GetGravityDirection()) > -0.0001;
}

bool UOstraCharacterMovement::ShouldCheckForValidLandingSpot(float DeltaTime, const FVector& Delta, const FHitResult& Hit) const
{
    // With a probe set, the engine's second look for a floor under an unsuitable hit is left out,
    // as the probe's answer already stands.
    return !ProbeInput.bHasGroundProbe && UCharacterMovementComponent::ShouldCheckForValidLandingSpot(DeltaTime, Delta, Hit);
}

bool UOstraCharacterMovement::IsWalkable(const FHitResult& Hit) const
{
    // Another character is never a floor for this component.
    if (Cast<ACharacter>(Hit.GetActor()))
    {
        return false;
    }
    return UCharacterMovementComponent::IsWalkable(Hit);
}

// --- collision detectors ------------------------------------------------------------------------------------------

void UOstraCharacterMovement::AddMovementModifier(UObject* Owner, IOstraCollisionDetectorInterface* Detector)
{
    // A detector is listed once, however often it is added. The list holds a bare pointer and does
    // not own it: MoveUpdatedComponent drops the entry when its owner is gone, but a detector that
    // ends before its owner has to be taken out with RemoveMovementModifier.
    if (!Detector || std::any_of(MovementModifiers.begin(), MovementModifiers.end(), [Detector](const FOstraMovementModifier& M) { return M.Detector == Detector; }))
    {
        return;
    }
    MovementModifiers.push_back({TWeakObjectPtr<UObject>(Owner), Detector});
}

void UOstraCharacterMovement::RemoveMovementModifier(IOstraCollisionDetectorInterface* Detector)
{
    const auto It = std::find_if(MovementModifiers.begin(), MovementModifiers.end(), [Detector](const FOstraMovementModifier& M) { return M.Detector == Detector; });
    if (It != MovementModifiers.end())
    {
        MovementModifiers.erase(It);
    }
}

namespace
{
// The world's navigation data, when it can be queried.
ARecastNavMesh* ReadyNavData(const UWorld* World)
{
    const UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(World);
    return System ? System->GetReadyNavData() : nullptr;
}

// Holds a character that is locked to the navigation mesh on it: a move across the mesh's edge stops
// WallSafeDistance short of the edge, as against a wall. Lives for one move.
class FNavMeshDetector final : public IOstraCollisionDetectorInterface
{
public:
    FNavMeshDetector(UOstraCharacterMovement& InMovement, float InWallSafeDistance) : Movement(InMovement), WallSafeDistance(InWallSafeDistance) {}

    bool TestMove(const FVector& Start, const FVector& End, const FQuat&, const FVector& Delta, UOstraCharacterMovement*, FHitResult& OutHit) override
    {
        // The edges stand across the ground: a move without a horizontal part never meets one.
        const double Horizontal = Delta.Size2D();
        // The threshold also keeps the division by Horizontal below away from zero.
        const ARecastNavMesh* NavData = Horizontal > FMath::KindaSmallNumber ? ReadyNavData(Movement.GetWorld()) : nullptr;
        FNavMeshRaycastResult Ray;
        if (!NavData || !NavData->NavMeshRaycast(Start, End, Ray, NavData->GetDefaultQueryFilter().get()) || !Ray.bHit)
        {
            return false;
        }
        if (Ray.CorridorPolysCount == 0)
        {
            // No polygon holds the start: the character is off the mesh.
            Movement.ReleaseNavMeshLock();
            // The move goes through unhindered. UpdateNavMeshLock can lock again in a later tick,
            // once the character stands over a polygon.
            return false;
        }
        // Example: a move of 100 across the ground that meets the edge at 0.5, with a
        // WallSafeDistance of 10, stops at 0.5 - 0.1 = 0.4, which is 10 short of the edge. A
        // character already closer than that gets 0 and is not pushed back.
        const double Time = std::max(0.0, double(Ray.HitTime) - WallSafeDistance / Horizontal);
        OutHit = FHitResult();
        OutHit.Time = Time;
        OutHit.TraceStart = Start;
        OutHit.TraceEnd = End;
        OutHit.Location = OutHit.ImpactPoint = Start + Delta * Time;
        OutHit.Distance = Delta.Size() * Time;
        OutHit.Normal = Ray.EdgeNormal;
        OutHit.ImpactNormal = Ray.EdgeNormal * -1.0;
        OutHit.bBlockingHit = true;
        OutHit.bStartPenetrating = false;
        return true;
    }

private:
    UOstraCharacterMovement& Movement;
    double WallSafeDistance;
};
} // namespace

bool UOstraCharacterMovement::MoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
    // Before the detectors and the worker's record see it.
    if (RefuseNonFiniteMove(Delta, NewRotation))
    {
        if (OutHit)
        {
            *OutHit = FHitResult();
        }
        return false;
    }
    // Detectors judge swept moves that have a hit result to fill. Moves without a sweep, such as
    // the placement in UpdateNavMeshLock or the root-motion loop in PhysCustom, go past them.
    if (!bSweep || Delta.IsZero() || !OutHit || (MovementModifiers.empty() && !bLockedToNavMesh) || !UpdatedComponent)
    {
        return MoveUpdatedComponentUnmodified(Delta, NewRotation, bSweep, OutHit, Teleport);
    }
    const FVector OldLocation = GetUpdatedLocation();
    // Location and floor are taken before anything moves, because ReturnToMoveStart needs both as
    // they were.
    const FFindFloorResult OldFloor = CurrentFloor;
    // The lock's detector joins the listed ones for this move only.
    FNavMeshDetector NavMeshDetector(*this, WallSafeDistance);
    // Kept in a local, because TestMove can release the lock during the loop and the entry still
    // has to be taken out afterwards.
    const bool bNavMeshDetector = bLockedToNavMesh;
    if (bNavMeshDetector)
    {
        MovementModifiers.push_back({TWeakObjectPtr<UObject>(), &NavMeshDetector});
    }
    double BestTime = 1.0;
    FHitResult BestHit;
    for (size_t Index = 0; Index < MovementModifiers.size();)
    {
        // A copy, so the entry stays readable if the list changes while the detector runs.
        const FOstraMovementModifier Modifier = MovementModifiers[Index];
        // Has to come before the call, as a detector whose owner is gone may no longer exist. The
        // index stays put after the erase because the next entry has moved into its place.
        if (Modifier.Owner.IsStale())
        {
            MovementModifiers.erase(MovementModifiers.begin() + std::ptrdiff_t(Index));
            continue;
        }
        ++Index;
        FHitResult Hit;
        // The earliest hit wins. Equal times keep the entry listed first, and a hit at time 1 or
        // later counts as none.
        if (Modifier.Detector->TestMove(OldLocation, OldLocation + Delta, NewRotation, Delta, this, Hit) && Hit.Time < BestTime)
        {
            BestHit = Hit;
            BestTime = Hit.Time;
        }
    }
    if (bNavMeshDetector)
    {
        // The detector is a local object of this call, so its pointer must not stay in the list.
        RemoveMovementModifier(&NavMeshDetector);
    }
    if (BestTime >= 1.0)
    {
        return MoveUpdatedComponentUnmodified(Delta, NewRotation, bSweep, OutHit, Teleport);
    }
    // The full move is tried against the world first. A world hit at 0.3 comes before a detector's
    // hit at 0.4 and stands. With no world hit, or one at 0.7, the move is undone and repeated for
    // 40 percent of the way.
    bool bMoved = MoveUpdatedComponentUnmodified(Delta, NewRotation, true, OutHit, Teleport);
    if (!OutHit->IsValidBlockingHit() || OutHit->Time > BestTime)
    {
        // The detector's wall comes first: back to the start, and only as far as it lets.
        ReturnToMoveStart(OldLocation, OldFloor);
        // The shorter move is swept too, and its own result is then replaced by the detector's
        // hit, so the caller reacts to the detector's wall.
        bMoved = MoveUpdatedComponentUnmodified(Delta * BestTime, NewRotation, true, OutHit, Teleport);
        *OutHit = BestHit;
    }
    return bMoved;
}

bool UOstraCharacterMovement::MoveUpdatedComponentUnmodified(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit,
                                                             ETeleportType Teleport)
{
    // Goes straight to the engine. MoveUpdatedComponent needs this way out, since calling itself
    // would ask the detectors again.
    return UCharacterMovementComponent::MoveUpdatedComponent(Delta, NewRotation, bSweep, OutHit, Teleport);
}

void UOstraCharacterMovement::ReturnToMoveStart(const FVector& Location, const FFindFloorResult& Floor)
{
    // The floor goes back together with the location, because a floor found at the abandoned end
    // would not fit the start.
    UpdatedComponent->SetWorldLocation(Location);
    CurrentFloor = Floor;
}

void UOstraCharacterMovement::UpdateNavMeshLock()
{
    if (!(bLockToNavMesh || bForceLockToNavMesh) || !CanLockToNavMesh())
    {
        bLockedToNavMesh = false;
        return;
    }
    // Without navigation data the lock does nothing and moves stay unconstrained.
    const ARecastNavMesh* NavData = bLockedToNavMesh || !UpdatedComponent ? nullptr : ReadyNavData(GetWorld());
    // Also the way out for a character that is already locked: its data pointer is left null on
    // purpose, so the polygon is not searched for again in each tick.
    if (!NavData)
    {
        return;
    }
    const FVector Location = GetUpdatedLocation();
    const NavNodeRef Poly = NavData->FindNearestPoly(Location, FVector(200.0, 200.0, 400.0), NavData->GetDefaultQueryFilter().get());
    FNavPolyVertices Vertices;
    if (Poly == INVALID_NAVNODEREF || !NavData->GetPolyVerts(Poly, Vertices))
    {
        return;
    }
    // The nearest polygon can lie beside the character. Standing over it is enough for the lock;
    // beside it, without the forced lock, the character stays free and is tested again in the next
    // tick.
    bLockedToNavMesh = Vertices.ContainsHorizontally(Location);
    FVector Closest, Centre;
    if (bLockedToNavMesh || !bForceLockToNavMesh || !NavData->GetClosestPointOnPoly(Poly, Location, Closest))
    {
        return;
    }
    // Onto the polygon, and WallSafeDistance further towards its centre, at the character's own height.
    if (NavData->GetPolyCenter(Poly, Centre))
    {
        // Example: a closest point of (0, 0), a centre of (30, 40) and a WallSafeDistance of 10
        // give (6, 8). A centre practically on the closest point has no direction to offer, and
        // the point is used as it is.
        const FVector Inward = FVector(Centre.X - Closest.X, Centre.Y - Closest.Y, 0.0);
        if (Inward.Size() >= 1e-4)
        {
            Closest += Inward.GetSafeNormal() * double(WallSafeDistance);
        }
    }
    // The placement is not swept, so neither walls nor detectors stop it. The old floor no longer
    // fits the new place and has to be found again before the height over it is adjusted.
    MoveUpdatedComponent(FVector(Closest.X - Location.X, Closest.Y - Location.Y, 0.0), UpdatedComponent->GetComponentQuat(), false);
    FindFloor(GetUpdatedLocation(), CurrentFloor, false);
    AdjustFloorHeight();
    bLockedToNavMesh = true;
}

// --- hand IK ------------------------------------------------------------------------------------------------------

bool UOstraCharacterMovement::SetUseHandIK(bool bEnableHand, const FVector& Location, const FRotator& Rotation, bool bRightHand)
{
    return HandIK.UseHand(bEnableHand, Location, Rotation, bRightHand);
}

void UOstraCharacterMovement::SetHandIKTarget(const FVector& Location, const FRotator& Rotation, bool bLeftHand) { HandIK.SetHandTarget(Location, Rotation, bLeftHand); }

// --- the tick -----------------------------------------------------------------------------------------------------

void UOstraCharacterMovement::FindTraversalComponent()
{
    // Asked every tick: a character without one is searched again only once its components change.
    AActor* Owner = TraversalComponent ? nullptr : GetOwner();
    if (Owner && Owner->GetComponentsRevision() != TraversalLookupRevision)
    {
        // The revision is stored even if the search finds nothing, which is what prevents a new
        // search in the next tick.
        TraversalLookupRevision = Owner->GetComponentsRevision();
        TraversalComponent = Owner->FindComponentByClass<UOstraTraversalComponent>();
    }
}

void UOstraCharacterMovement::TakeCombatSpeedScales()
{
    const auto Usable = [this](float Scale) {
        // Without a fresh change both scales are 1. With one, 12 is cut to 10, while 0, a negative
        // value or NaN falls back to 1.
        return CombatSpeedScales.bCombatSpeedScalesChanged && std::isfinite(Scale) && Scale > 0.0f ? std::min(Scale, 10.0f) : 1.0f;
    };
    AppliedCombatMovementSpeedScale = Usable(CombatSpeedScales.CombatMovementSpeedScale);
    AppliedCombatRotationSpeedScale = Usable(CombatSpeedScales.CombatRotationSpeedScale);
    // Cleared after both scales were read, since both depend on it. A scale therefore holds for
    // one tick and has to be set again for the next.
    CombatSpeedScales.bCombatSpeedScalesChanged = false;
}

void UOstraCharacterMovement::TickComponent(float DeltaTime, ELevelTick TickType)
{
    FrameDeltaTime = DeltaTime;
    // The worker's step may still be using this component's state, so nothing below may touch it
    // before that step has ended.
    WaitForAsyncMovement();
    BeginAsyncFrame();

    TakeCombatSpeedScales();
    // The modes are settled before the curves and the look-at, because both choose their results
    // by the profile and modes in force.
    UpdateCurrentMovementProfile();
    UpdateCurrentRotationMode();
    UpdateCurrentLookAtMode();
    RootMotionRotationBlend.Update(DeltaTime);
    // The target is tested as well as the value: a blend that has just started towards 1 also
    // stands at 0, and its permission must not be taken away.
    if (RootMotionRotationBlend.GetDesiredValue() == 0.0f && RootMotionRotationBlend.GetBlendedValue() == 0.0f)
    {
        bAllowPhysicsRotationDuringAnimRootMotion = false;
    }
    LocomotionModes.CurrentMinAcceleration =
        LocomotionModes.CurrentMovementProfile ? LocomotionModes.CurrentMovementProfile->MovementConfig.MinAcceleration : 0.0f;
    // Without a profile the minimum above is 0, which switches the raising of weak input off, and
    // the engine component's own maximum applies.
    LocomotionModes.CurrentMaxAcceleration =
        LocomotionModes.CurrentMovementProfile ? LocomotionModes.CurrentMovementProfile->MovementConfig.MaxAcceleration : MaxAcceleration;

    if (const APawn* Pawn = GetPawnOwner())
    {
        const FVector Last = Pawn->GetLastMovementInputVector();
        // Zero input is not stored, so LastInputVector keeps the last direction that was pressed.
        if (std::abs(Last.X) > 0.0001 || std::abs(Last.Y) > 0.0001 || std::abs(Last.Z) > 0.0001)
        {
            LastInputVector = Last;
        }
    }

    // Reset in each tick; UpdateProfileSpeeds raises it again while a velocity is requested.
    VelocityInput.bHasMoveRequest = false;
    UpdateRootMotionCurves(DeltaTime);
    UpdateLookAt(DeltaTime);
    UpdateWarpYaw(DeltaTime);
    UpdateNavMeshLock();

    // Last tick's probe does not carry over. Unless one is set again for this tick, the engine's
    // floor and landing rules decide.
    ProbeInput.bHasGroundProbe = false;
    if (TraversalComponent)
    {
        TraversalComponent->PreMovementUpdate(DeltaTime);
    }
    if (MovementMode == EMovementMode::MOVE_None)
    {
        // No physics step runs: its start's work happens here.
        FillAnimData();
        if (TraversalComponent)
        {
            TraversalComponent->PhysicsStepUpdate(DeltaTime);
        }
    }

    UCharacterMovementComponent::TickComponent(DeltaTime, TickType);

    // Comes after the engine's tick, so a component found now gets its PostMovementUpdate at once
    // and the two earlier calls from the next tick on.
    FindTraversalComponent();
    if (TraversalComponent)
    {
        TraversalComponent->PostMovementUpdate(DeltaTime);
        // Copied after PostMovementUpdate, so changes the component makes there are included.
        ProbeInput.TraversalValues = {TraversalComponent->GetEdgeSlideAcceleration(),  TraversalComponent->GetEdgeSlideDeceleration(),
                                      TraversalComponent->GetEdgeSlideViscousDrag(),   TraversalComponent->GetSlopeSlideAcceleration(),
                                      TraversalComponent->GetSlopeSlideDeceleration(), TraversalComponent->GetSlopeSlideViscousDrag()};
    }
    // When the worker refreshes these values itself, doing it here as well would repeat the work.
    if (!IsAsyncMovementRefreshedOnWorker())
    {
        RefreshMovementInput(DeltaTime);
        CacheFrameMovementState();
    }
}

void UOstraCharacterMovement::StartNewPhysics(float DeltaTime, int32 Iterations)
{
    // The engine can start new physics again within a tick, when a mode passes its remaining time
    // on to the next one. PhysicsStepUpdate and the filling of the animation data must therefore
    // bear more than one run per tick.
    bRecomputeLocationOnNextUpdate = bRecomputeFloorOnNextUpdate = false;
    FillAnimData();
    if (TraversalComponent)
    {
        TraversalComponent->PhysicsStepUpdate(DeltaTime);
    }
    UCharacterMovementComponent::StartNewPhysics(DeltaTime, Iterations);
}

void UOstraCharacterMovement::PhysWalking(float DeltaTime, int32 Iterations)
{
    // If the worker takes the step, nothing below runs here, including the clearing of the
    // external target.
    if (TryAsyncStep(DeltaTime, Iterations))
    {
        return;
    }
    // Runs before the profile's values are swapped in, so MaxStepHeight is still the component's
    // own at this point.
    if (ProbeInput.bHasGroundProbe)
    {
        RefreshGroundState();
    }
    else
    {
        ResetGroundState(DeltaTime, Iterations);
    }
    if (!LocomotionModes.CurrentMovementProfile)
    {
        UCharacterMovementComponent::PhysWalking(DeltaTime, Iterations);
        ExternalTarget.bHasExternalTargetLocation = false;
        return;
    }
    // The profile's ground values hold for the step and the engine's come back after it.
    const FOstraCharacterMovementConfig& Config = LocomotionModes.CurrentMovementProfile->MovementConfig;
    const float SavedGroundFriction = GroundFriction;
    const float SavedBrakingFrictionFactor = BrakingFrictionFactor;
    const bool bSavedUseSeparateBrakingFriction = bUseSeparateBrakingFriction;
    const float SavedBrakingFriction = BrakingFriction;
    const float SavedMaxStepHeight = MaxStepHeight;
    GroundFriction = Config.GroundFriction;
    BrakingFrictionFactor = Config.BrakingFrictionFactor;
    bUseSeparateBrakingFriction = Config.bUseSeparateBrakingFriction;
    BrakingFriction = Config.BrakingFriction;
    // ShouldCatchAir and CheckFall read this value when the base class calls them during the step,
    // so the probe is measured against the profile's step height.
    MaxStepHeight = Config.MaxStepHeight;
    UCharacterMovementComponent::PhysWalking(DeltaTime, Iterations);
    // The base call has to be followed by all five restores. A return added in between would leave
    // the profile's values on the component, and the next step would save them as the engine's
    // own.
    GroundFriction = SavedGroundFriction;
    BrakingFrictionFactor = SavedBrakingFrictionFactor;
    bUseSeparateBrakingFriction = bSavedUseSeparateBrakingFriction;
    BrakingFriction = SavedBrakingFriction;
    MaxStepHeight = SavedMaxStepHeight;
    // A target location holds for one walking step, with or without a profile.
    ExternalTarget.bHasExternalTargetLocation = false;
}

void UOstraCharacterMovement::PhysCustom(float DeltaTime, int32 Iterations)
{
    UCharacterMovementComponent::PhysCustom(DeltaTime, Iterations);
    const auto Mode = EOstraLocomotionCustomMovementMode(CustomMovementMode);
    // The other custom modes end with what the base class did.
    if (Mode != EOstraLocomotionCustomMovementMode::AnimRootMotion && Mode != EOstraLocomotionCustomMovementMode::AnimRootMotionWithFootIK)
    {
        return;
    }
    // Starts from rest, so what was left of earlier movement does not add to the root motion.
    Velocity = FVector();
    const FVector Up = GetGravityDirection() * -1.0;
    float RemainingTime = DeltaTime;
    const auto CanRun = [this] {
        // Without a controller the movement still runs if bRunPhysicsWithNoController allows it or
        // root motion is present. The loop asks again before each pass, since a move can change
        // the answer.
        return CharacterOwner && (CharacterOwner->GetController() || bRunPhysicsWithNoController || HasAnimRootMotion() || HasRootMotionSources());
    };
    // A rest shorter than MIN_TICK_TIME is not simulated, and neither is time left over once the
    // iteration limit is reached.
    while (RemainingTime >= MIN_TICK_TIME && Iterations < MaxSimulationIterations && CanRun() && UpdatedComponent)
    {
        ++Iterations;
        const float TimeTick = GetSimulationTimeStep(RemainingTime, Iterations);
        MaintainHorizontalGroundVelocity();
        // Takes the part along the up axis out of the acceleration and leaves the part across it.
        Acceleration -= Up * Acceleration.Dot(Up);
        ApplyRootMotionToVelocity(TimeTick);
        // The animation moves the character through geometry: no sweep.
        MoveUpdatedComponent(Velocity * double(TimeTick), GetUpdatedQuat(), false);
        RemainingTime -= TimeTick;
    }
}

void UOstraCharacterMovement::HandleImpact(const FHitResult& Hit, float TimeSlice, const FVector& MoveDelta)
{
    // Runs first, so the wall response sees the hit before the base class reacts to it.
    HandleWallHit(Hit);
    UCharacterMovementComponent::HandleImpact(Hit, TimeSlice, MoveDelta);
}

float UOstraCharacterMovement::SlideAlongSurface(const FVector& Delta, float Time, const FVector& Normal, FHitResult& Hit, bool bHandleImpact)
{
    // The base class overwrites Hit with the results of its own moves while it slides, so the wall
    // response has to read it before.
    HandleWallHit(Hit);
    return UCharacterMovementComponent::SlideAlongSurface(Delta, Time, Normal, Hit, bHandleImpact);
}

void UOstraCharacterMovement::SetTickSignificance(float Significance)
{
    // A value that is not finite counts as full significance, so the character ticks at its full
    // rate.
    TickSignificance = std::isfinite(Significance) ? FMath::Clamp(Significance, 0.0f, 1.0f) : 1.0f;
    // With the default maximum of 0.5 seconds, a significance of 0.5 gives an interval of 0.25
    // seconds, and 1 gives 0, a tick in each frame.
    const float Interval = (1.0f - TickSignificance) * std::max(0.0f, CVarMaxTickInterval.GetValueOnGameThread());
    SetComponentTickInterval(Interval);
    // The worker's tick gets the same interval, so the two keep the same pace.
    AsyncMovementTickFunction.TickInterval = Interval;
}

void UOstraCharacterMovement::LockRotationDuringRootMotion()
{
    // Locks are counted, and the first one saves the flag. A second lock must not save it again,
    // as it would store the false that the first has set.
    if (RotationDuringRootMotionBlockers++ == 0)
    {
        bPhysicsRotationBeforeLock = bAllowPhysicsRotationDuringAnimRootMotion;
    }
    bAllowPhysicsRotationDuringAnimRootMotion = false;
}

void UOstraCharacterMovement::UnlockRotationDuringRootMotion()
{
    // An unlock without a lock is ignored. A count below 0 would make the next lock skip saving
    // the flag.
    if (RotationDuringRootMotionBlockers <= 0)
    {
        return;
    }
    if (--RotationDuringRootMotionBlockers == 0)
    {
        // With two locks the flag comes back at the second unlock. If the permission's blend has
        // run out to 0 meanwhile, the next TickComponent clears the flag again.
        bAllowPhysicsRotationDuringAnimRootMotion = bPhysicsRotationBeforeLock;
    }
}
