#pragma once
// The movement component of every walking character. Over the platform's character movement it keeps four
// stacks (movement profiles, rotation modes, look-at modes, animation transition rules) that gameplay pushes
// with a priority and pops by the handle the push returned; the top profile sets speeds, accelerations,
// braking, step height and gravity. The animation's root-motion curves steer speed and turning and hold a jump
// until the animation lifts the character; a look-at evaluation tells the animation where the control
// direction lies; collision detectors can shorten a move; the game's traversal component may hand over a
// ground probe that then decides falls, landings and jumps.
//
// Everything runs on the game thread, except AnimData, which is read and written only under AnimDataLock, and
// AnimRootMotionData, which the anim instance's worker update writes under AsyncResultLock.
// The movement simulation (input shaping, the asynchronous step and its record, the wall-hit response) fills
// the empty routines marked below.
#include "Character/OstraCharacterMovementProfile.h"
#include "Character/OstraHandIK.h"
#include "Core/AlphaBlend.h"
#include "Core/Delegate.h"
#include "Core/EnumFlags.h"
#include "Core/SpinLock.h"
#include "Core/Tasks.h"
#include "Framework/CharacterMovementComponent.h"
#include "Object/WeakObjectPtr.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class UAnimInstance;
class UOstraCharacterMovement;
class UOstraTraversalComponent;
struct FOstraAsyncMovementRecord;
struct FOstraAsyncMovementRecordDeleter
{
    void operator()(FOstraAsyncMovementRecord* Record) const;
};

// The post-physics tick of the asynchronous movement step: mode 3 hands this frame's result back, modes 0 and 1
// launch the next step.
struct FOstraCharacterMovementAsyncTickFunction : FTickFunction
{
    UOstraCharacterMovement* Target = nullptr;
    FOstraCharacterMovementAsyncTickFunction();
    bool ExecuteTick(float DeltaTime, ELevelTick TickType) override;
    FString DiagnosticMessage() const override { return "FOstraCharacterMovementAsyncTickFunction"; }
};

// An object that may block a character's swept moves as if it were a wall (another character's personal
// space, the edge of the navigation mesh, the anti-gravity power).
class UOstraCollisionDetectorInterface : public UInterface
{
    QS_CLASS(UOstraCollisionDetectorInterface, UInterface)
};

class IOstraCollisionDetectorInterface
{
    QS_INTERFACE(UOstraCollisionDetectorInterface)
public:
    virtual ~IOstraCollisionDetectorInterface() = default;
    // Whether the move from Start to End (Start + Delta) is blocked; when it is, OutHit's Time (0..1 of Delta) says
    // where. Game thread.
    virtual bool TestMove(const FVector& Start, const FVector& End, const FQuat& Rotation, const FVector& Delta, UOstraCharacterMovement* Movement,
                          FHitResult& OutHit) = 0;
};

// The ground below the character as the traversal component probed it this frame.
struct FOstraGroundProbe
{
    bool bHit = false;
    bool bFlat = false;
    bool bEdge = false;
    bool bSlope = false;
    bool bForceWalkable = false;
    // Distance to the ground (cm).
    float Distance = 0.0f;
    FVector EdgeSlideDirection;
    FVector SlopeSlideDirection;
    FVector StepReferencePoint;
    float GroundHeight = 0.0f;

    bool HasGroundFloor() const { return bHit && (bFlat || bEdge || bSlope || bForceWalkable); }
    bool IsGroundSlope() const { return bHit && bSlope && !bForceWalkable; }
    bool IsGroundEdge() const { return bHit && bEdge && !bForceWalkable; }
    bool IsGroundJumpable() const { return bHit && ((bFlat && !bEdge && !bSlope) || bForceWalkable); }

    // --- the step's ground and ledge decisions, over the traversal's three answers for this probe ---
    // The ground holds the character: a floor, or no floor where the traversal does not make it fall.
    bool HoldsCharacter(bool bFallsWhenNotWalkable) const { return HasGroundFloor() || !bFallsWhenNotWalkable; }
    // The ground lies within a step of StepHeight (cm) and the floor tolerance.
    bool IsWithinStep(float StepHeight) const { return bHit && Distance <= StepHeight + UCharacterMovementComponent::MIN_FLOOR_DIST; }
    // A walking character falls: the ground is out of reach or does not hold it.
    bool ShouldFall(float StepHeight, bool bFallsWhenNotWalkable) const { return !(IsWithinStep(StepHeight) && HoldsCharacter(bFallsWhenNotWalkable)); }
    bool AllowsJump(bool bBlocksJump) const { return IsGroundJumpable() && !bBlocksJump; }
    // A falling character may land: a floor within the floor tolerance that is no edge, unless the traversal allows
    // landing on its ledge.
    bool AllowsLanding(bool bAllowsLedgeLanding) const
    {
        return HasGroundFloor() && !(IsGroundEdge() && !bAllowsLedgeLanding) && Distance < UCharacterMovementComponent::MAX_FLOOR_DIST;
    }
    // A character on its land mode slides down a slope, or where no floor is.
    bool SlidesOnSlope(bool bOnDefaultLand) const { return bOnDefaultLand && (IsGroundSlope() || !HasGroundFloor()); }
    // A character on its land mode or near the ground slides off an edge it may not stand on.
    bool SlidesOffEdge(bool bOnDefaultLand, bool bAllowsLedgeLanding) const
    {
        return (bOnDefaultLand || Distance < UCharacterMovementComponent::MAX_FLOOR_DIST) && IsGroundEdge() && !bAllowsLedgeLanding;
    }
};

// What the animation reads about the ground, refreshed once per frame.
struct FOstraLocomotionGroundInfo
{
    uint64 FrameStamp = 0;
    float GroundDistance = 0.0f;
    bool bWalkable = false;
    bool bSlideable = false;
    bool bLedge = false;
};

// The bits of the animation record's flag sets.
enum class EOstraAnimProfileFlag : uint8
{
    None = 0,
    StrideWarping = 1,
    CycleStateVelocitySync = 2,
    // The six transition rules on top of their stack, in declaration order.
    StartTransitionsDisabled = 4,
    StopTransitionsDisabled = 8,
    PivotTransitionsDisabled = 16,
    SpeedUpTransitionsEnabled = 32,
    SlowDownTransitionsEnabled = 64,
    StopWithTurnTransitionsEnabled = 128,
};
enum class EOstraAnimStateFlag : uint8
{
    None = 0,
    OnGround = 1,
    Crouching = 2,
    JumpPending = 4,
    GroundWalkable = 8,
    GroundSlideable = 16,
    GroundLedge = 32,
    // Has velocity.
    Moving = 64,
    HasMovementInput = 128,
};
enum class EOstraAnimModeFlag : uint8
{
    None = 0,
    // Facing the slide direction: TargetYaw holds.
    UseTargetYaw = 1,
    FixedDirection = 2,
    PlayingRootMotion = 4,
    UseHandIK = 8,
};
enum class EOstraAnimHandFlag : uint8
{
    None = 0,
    RightHand = 1,
    LeftHand = 2,
};

// The movement values the anim instance copies whole each update (under the component's AnimDataLock); the
// movement fills it once per movement update. Angles are degrees, distances cm.
struct FOstraLocomotionAnimData
{
    // World transform of the updated component.
    FTransform ComponentTransform;
    FVector Velocity;
    FVector Acceleration;
    // Unit direction of the movement input.
    FVector InputDirection;
    // Input magnitude after the profile's input curve.
    float InputValue = 0.0f;
    // Raw input magnitude, or the override.
    float InputSize = 0.0f;
    float InputYaw = 0.0f;
    // Look-at yaw relative to the actor, and its limits (minus and plus the profile's AimYawMax; -180 and 180
    // without a profile).
    float LookAtYaw = 0.0f;
    float LookAtYawMin = -180.0f;
    float LookAtYawMax = 180.0f;
    float LookAtPitch = 0.0f;
    // Control rotation relative to the actor.
    float ControlAimYaw = 0.0f;
    float ControlAimPitch = 0.0f;
    // Yaw of the planar velocity and of the input, relative to the actor.
    float VelocityAngle = 0.0f;
    float AccelerationAngle = 0.0f;
    // Signed yaw the movement wants to turn.
    float RequestedTurnAngle = 0.0f;
    // Yaw towards the facing target.
    float FaceTargetAngle = 0.0f;
    // Absolute target yaw, read with UseTargetYaw.
    float TargetYaw = 0.0f;
    // Input yaw offset minus velocity yaw offset (0 unless both velocity and input are present).
    float RequestedMoveAngle = 0.0f;
    uint8 MovementMode = 0;
    FVector GravityDirection{0.0, 0.0, -1.0};
    // Signed gravity acceleration along the gravity axis (negative).
    float GravityZ = 0.0f;
    float GravityScale = 1.0f;
    // Distance to the ground while not on it.
    float GroundDistance = 0.0f;
    // Input along the actor's forward and right axes.
    float ForwardValue = 0.0f;
    float RightValue = 0.0f;
    uint8 VelocitySyncMode = 0;
    uint8 RotationSyncMode = 0;
    EOstraLookAtMode LookAtMode = EOstraLookAtMode::None;
    float CyclePlayRate = 1.0f;
    float StrideInterpolationSpeed = 0.0f;
    float RootSpeedScale = 1.0f;
    // Predicted stopping distance.
    float StopDistance = 0.0f;
    TEnumFlags<EOstraAnimProfileFlag> ProfileFlags;
    TEnumFlags<EOstraAnimStateFlag> StateFlags;
    TEnumFlags<EOstraAnimModeFlag> ModeFlags;
    FVector HandRightIKLocation;
    FRotator HandRightIKRotation;
    TEnumFlags<EOstraAnimHandFlag> HandFlags;
    FVector HandLeftIKLocation;
    FRotator HandLeftIKRotation;
};

// The root speeds the anim instance hands back each update (under the component's AsyncResultLock).
struct FOstraLocomotionRootMotionData
{
    float RootSpeedX = 0.0f;
    float RootSpeedY = 0.0f;
    float RootSpeedZ = 0.0f;
    float RootYawSpeed = 0.0f;
    float StartRootSpeedX = 0.0f;
    float StartRootSpeedY = 0.0f;
    float StartRootYawSpeed = 0.0f;
    float StopRootSpeedX = 0.0f;
    float StopRootSpeedY = 0.0f;
    float StopRootYawSpeed = 0.0f;
    float PivotRootSpeedX = 0.0f;
    float PivotRootSpeedY = 0.0f;
    float PivotRootYawSpeed = 0.0f;
};

struct FOstraStackedCharacterMovementProfile
{
    UOstraCharacterMovementProfile* MovementProfile = nullptr;
    // Who pushed it, for the pusher's own bookkeeping; 0 through the blueprint function.
    uint64 ExternalId = 0;
    int32 MovementProfileHandle = -1;
    // The rotation-mode entry pushed with it, and its transition-rules entry (-1 for none).
    int32 RotationModeHandle = -1;
    int32 TransitionRulesHandle = -1;
};

struct FOstraStackedRotationMode
{
    EOstraRotationMode RotationMode = EOstraRotationMode::None;
    int32 RotationModeHandle = -1;
    uint8 Priority = 0;
};

struct FOstraStackedLookAtMode
{
    EOstraLookAtMode LookAtMode = EOstraLookAtMode::None;
    int32 LookAtModeHandle = -1;
    uint8 Priority = 0;
};

struct FOstraStackedAnimTransitionRules
{
    FOstraLocomotionAnimTransitionRules TransitionRules;
    int32 TransitionRulesHandle = -1;
    uint8 Priority = 0;
};

// How a warp-yaw turn blends (the warping notify state's settings).
struct FOstraWarpYawBlendSettings
{
    bool bEnabled = true;
    FAlphaBlendArgs Blend;
    // Seconds of the notify window that started the turn; kept with the settings (0 when no window did).
    float Duration = 0.0f;
};

// A registered collision detector; an entry whose owner was set and has gone is dropped by the next move.
struct FOstraMovementModifier
{
    TWeakObjectPtr<UObject> Owner;
    IOstraCollisionDetectorInterface* Detector = nullptr;
};

// --- the records of a character's locomotion state ---
// Each holds one concern of the movement's state and is copied whole: into the private movement that runs the
// asynchronous step when the step is prepared, and, for the records the step writes (the ground state, the wall
// contacts, the step speeds and, for a path request, the velocity input), back out at the hand-back. Plain data.

// What the tops of the stacks set: the movement profile with its accelerations, and the rotation, look-at and
// sync modes. Read by the step.
struct FOstraLocomotionModes
{
    UOstraCharacterMovementProfile* CurrentMovementProfile = nullptr;
    EOstraRotationMode CurrentRotationMode = EOstraRotationMode::None;
    EOstraLookAtMode CurrentLookAtMode = EOstraLookAtMode::None;
    EOstraVelocitySyncMode CurrentVelocitySyncMode = EOstraVelocitySyncMode::None;
    EOstraRotationSyncMode CurrentRotationSyncMode = EOstraRotationSyncMode::None;
    // The engine's navigation property of the same name, from the current profile.
    bool bUseAccelerationForPaths = true;
    // The profile's least and greatest input acceleration (cm/s²; no profile: 0 and the component's own).
    float CurrentMinAcceleration = 0.0f;
    float CurrentMaxAcceleration = 0.0f;
};

// The ground probe the traversal component handed over before this movement update. Read by the step.
struct FOstraGroundProbeInput
{
    // The traversal component supplied GroundProbe this frame.
    bool bHasGroundProbe = false;
    FOstraGroundProbe GroundProbe;
    // Edge slide acceleration, deceleration, viscous drag; slope slide acceleration, deceleration, viscous drag.
    std::array<float, 6> TraversalValues{};
};

// The step's ground decisions and slides: the traversal's three answers for the probe, and each slide's state
// (cm/s). Written by the step.
struct FOstraGroundState
{
    bool bProbeAllowsLedgeLanding = false;
    bool bProbeBlocksJump = false;
    bool bProbeFallsWhenNotWalkable = false;
    bool bSlideOnSlope = false;
    bool bSlideOffEdge = false;
    bool bPreviousSlideOnSlope = false;
    bool bPreviousSlideOffEdge = false;
    bool bPreviousProbeBlocksJump = false;
    bool bPreviousProbeFallsWhenNotWalkable = false;
    FVector SlopeSlideMomentum;
    FVector SlopeSlideVelocity;
    FVector EdgeSlideMomentum;
    FVector EdgeSlideVelocity;
    // Yaw (degrees) of the horizontal velocity while the traversal reports sliding; valid while bFaceSlideDirection.
    float SlideYaw = 0.0f;
    bool bFaceSlideDirection = false;
    // The step's velocity plus its descent along gravity, for the traversal's conditions.
    FVector GroundVelocityWithDescent;
};

// The walls met lately, which slow or stop input and root motion against them. Written by the step.
struct FOstraWallContacts
{
    std::vector<FHitResult> WallHits;
    FVector WallHitsAverageNormal;
};

// A place the character is being brought to (a step-up toward it may climb a steep surface); the step lowers the
// flag once it is reached.
struct FOstraExternalTarget
{
    bool bHasExternalTargetLocation = false;
    FVector ExternalTargetLocation;
};

// The input the velocity update moves by: the consumed input's direction, angle (degrees) and size after the
// profile's curve, the local velocity and the turn still to make. A path request's velocity update writes it.
struct FOstraVelocityInput
{
    FVector InputDirection;
    float InputValue = 0.0f;
    float InputAngle = 0.0f;
    float InputYawOffset = 0.0f;
    float RemainingTurnAngle = 0.0f;
    float LocalSpeed2D = 0.0f;
    // Requested yaw rate (radians per second).
    float YawRate = 0.0f;
    FVector LocalVelocity;
    bool bHasMoveRequest = false;
};

// The raw input's size and its changes, the speed override and the yaw offsets between input and velocity
// (degrees). Read by the step.
struct FOstraInputShaping
{
    // 0 or more replaces the input magnitude; below 0 no override.
    float OverrideInputSize = -1.0f;
    float InputSize = 0.0f;
    float InputAngleDelta = 0.0f;
    float InputSizeDelta = 0.0f;
    float TurnInPlaceAngle = 0.0f;
    float SpeedOverride = 0.0f;
    float SpeedOverrideWeight = 0.0f;
    float VelocityYawOffset = 0.0f;
    float InputVelocityYawDelta = 0.0f;
};

// The actor's and the control's rotation in the gravity frame and the aim relative to the actor (degrees). Read
// by the step.
struct FOstraAimState
{
    FRotator ActorRotation;
    FRotator ControlRotation;
    float AimYaw = 0.0f;
    float AimPitch = 0.0f;
};

// The maximum speed (cm/s) and braking (cm/s²) of the current step, which every velocity update works out afresh.
// Written by the step.
struct FOstraStepSpeeds
{
    float CurrentMaxSpeed = 0.0f;
    float CurrentBrakingDeceleration = 0.0f;
};

// The animation's root speeds (cm/s, deg/s) and their weights as this frame's curves gave them. Read by the step.
struct FOstraRootSpeeds
{
    std::array<float, 3> RootSpeed{};
    float RootSpeedWeight = 0.0f;
    float RootSpeedWeightDelta = 0.0f;
    float RootYawSpeed = 0.0f;
    float RootYawSpeedWeight = 0.0f;
    float RootYawSpeedWeightDelta = 0.0f;
    float RootSpeedScaleFactor = 1.0f;
    float ProfileRootSpeedScale = 1.0f;
    float StopTransitionWeight = 0.0f;
};

// How the walls met hold back the character: this frame's wall tests of input and root motion and the factors
// (0 to 1) they leave the input and the root motion. Written by the wall response each frame.
struct FOstraWallBlock
{
    // Grows to 1 while the input pushes into a wall; slows the input with it.
    float WallBlockAmount = 0.0f;
    float InputWallFactor = 1.0f;
    float RootMotionWallFactor = 1.0f;
    bool bInputWallBlocked = false;
    bool bInputWallSliding = false;
    bool bRootMotionWallBlocked = false;
    bool bRootMotionWallSliding = false;
    // Counts toward 1 without blocking once WallBlockAmount reached 1; at 1 both go back to 0.
    float WallBlockReleaseTimer = 0.0f;
};

// Where the character looks as the look-at left it this frame: the yaw and pitch (degrees, relative to the actor)
// the animation turns the head to, and whether the aim lies within the profile's field of view and its facing
// offset. Written by the look-at on the game thread, never by the step.
struct FOstraLookAtState
{
    float LookAtYaw = 0.0f;
    float LookAtPitch = 0.0f;
    bool bIsFacingTarget = false;
    bool bTargetInFOV = false;
};

// What the character's other components tell the movement about it, each through its operation. The step gets it
// whole.
struct FOstraCharacterConditions
{
    // While set, a landing plays no landing animation (the locomotion's own landing runs).
    bool bLandingStateBlocked = false;
    // The character sits on a horse.
    bool bIsRidingHorse = false;
    // Set while the character walks on walls and ceilings.
    bool bAntiGravityMode = false;
    // The movement takes up the navigation data again on its next step; cleared once that data is rebuilt.
    bool bNeedsNavigationRefresh = false;
};

// The speed scales a fighting character's combat (or its formation) last wrote, and whether one wrote since the
// last tick took them (SetCombatSpeedScales says how the tick applies them).
struct FOstraCombatSpeedScales
{
    float CombatMovementSpeedScale = 1.0f;
    float CombatRotationSpeedScale = 1.0f;
    bool bCombatSpeedScalesChanged = false;
};

class UOstraCharacterMovement : public UCharacterMovementComponent
{
    QS_CLASS(UOstraCharacterMovement, UCharacterMovementComponent)
public:
    UOstraCharacterMovement();

    // --- settings ---
    // Holds the character on the navigation mesh, placing it there when it stands beside it (UpdateNavMeshLock).
    bool bForceLockToNavMesh = false;
    // Allows the worker-thread movement step for this component.
    bool bAsync = true;
    bool bEnableWallHitResponse = false;
    float WallHitBlockingInterpolator = 2.0f;
    float WallHitUnblockingInterpolator = 4.0f;

    // --- stacks (index 0 is the top; highest priority first, the newest of equal priorities first) ---
    std::vector<FOstraStackedCharacterMovementProfile> MovementProfileStack;
    std::vector<FOstraStackedRotationMode> RotationModeStack;
    std::vector<FOstraStackedLookAtMode> LookAtModeStack;
    std::vector<FOstraStackedAnimTransitionRules> TransitionRulesStack;

    // Answers the handle of the pushed entry; pops answer whether an entry with the handle was removed. A null
    // profile is refused (-1).
    int32 PushMovementProfile(UOstraCharacterMovementProfile* MovementProfile) { return PushMovementProfile(MovementProfile, 0); }
    int32 PushMovementProfile(UOstraCharacterMovementProfile* MovementProfile, uint64 ExternalId);
    bool PopMovementProfile(int32 Handle);
    // A request slot of the game's movement that can block movement or suspend the navigation-mesh lock (slot 4,
    // enabled, decides alone); neutral here until the game's movement overrides it. Answers the combined state.
    virtual bool SetMovementBlocker(int32 Index, bool bEnable, bool bRequest) { return false; }
    // Where a door's swinging wing is on each side of the character opening it (the side flag picks the entry), so
    // that the character keeps clear of it. Transient.
    struct FDoorPassageHint
    {
        bool bEnabled = false;
        FVector WingPoint;
        FRotator Direction;
    };
    // Stores the side's point and direction when enabled, and the side's enabled flag; answers the door-passage flag
    // (either side enabled).
    bool SetDoorPassageHint(bool bEnabled, const FVector& WingPoint, const FRotator& Direction, bool bSide);
    void ClearDoorPassageHints();
    const FDoorPassageHint& GetDoorPassageHint(bool bSide) const { return DoorPassageHints[bSide ? 1 : 0]; }
    bool IsInDoorPassage() const { return bInDoorPassage; }
    int32 PushRotationMode(EOstraRotationMode RotationMode, uint8 Priority);
    bool PopRotationMode(int32 Handle);
    int32 PushLookAtMode(EOstraLookAtMode LookAtMode, uint8 Priority);
    bool PopLookAtMode(int32 Handle);
    int32 PushTransitionRules(const FOstraLocomotionAnimTransitionRules& TransitionRules, uint8 Priority);
    bool PopTransitionRules(int32 Handle);
    // The rules on top of their stack (all false when it is empty).
    FOstraLocomotionAnimTransitionRules GetTopTransitionRules() const;

    UOstraCharacterMovementProfile* GetCurrentMovementProfile() const { return LocomotionModes.CurrentMovementProfile; }
    EOstraRotationMode GetCurrentRotationMode() const { return LocomotionModes.CurrentRotationMode; }
    EOstraLookAtMode GetCurrentLookAtMode() const { return LocomotionModes.CurrentLookAtMode; }
    EOstraVelocitySyncMode GetCurrentVelocitySyncMode() const { return LocomotionModes.CurrentVelocitySyncMode; }
    EOstraRotationSyncMode GetCurrentRotationSyncMode() const { return LocomotionModes.CurrentRotationSyncMode; }
    float GetInputAngle() const { return VelocityInput.InputAngle; }
    bool GetIsFacingTarget() const { return LookAt.bIsFacingTarget; }
    bool GetTargetInFOV() const { return LookAt.bTargetInFOV; }
    bool GetLockToNavMesh() const { return bLockToNavMesh; }
    bool HasMovementInput() const { return std::abs(InputShaping.InputSize) > 1e-8f; }

    // The size of the movement input, 0..1 (clamped), in place of the input's own; Reset ends the override.
    void SetOverrideInputSize(float Value);
    void ResetOverrideInputSize() { InputShaping.OverrideInputSize = -1.0f; }
    float GetOverrideInputSize() const { return InputShaping.OverrideInputSize; }
    // Whether the movement runs (set up for a character that moves).
    virtual bool IsMovementValid() const { return GetPawnOwner() != nullptr; }

    void SetTickOptimizationEnabled(bool bEnabled) { bTickOptimizationEnabled = bEnabled; }
    bool IsTickOptimizationEnabled() const { return bTickOptimizationEnabled; }
    // The game's AI grants the character a significance in 0..1 (clamped): both tick functions then tick every
    // (1 - significance) x "ov.Movement.MaxTickInterval" seconds (never a negative interval). The game's movement
    // takes the lower of it and the population's movement budget.
    virtual void SetTickSignificance(float Significance);
    float GetTickSignificance() const { return TickSignificance; }

    // --- warp yaw: turns the character smoothly to a yaw chosen by animation or gameplay ---
    void SetWarpTargetYaw(float InTargetYaw);
    void UpdateWarpTargetYaw();
    void StartWarpYawBlend(const FOstraWarpYawBlendSettings& BlendSettings);
    bool IsWarpBlending() const { return bWarpBlending; }
    const FOstraWarpYawBlendSettings& GetWarpBlendSettings() const { return WarpBlendSettings; }
    float GetWarpYaw() const { return WarpYaw; }
    float GetWarpTargetYaw() const { return WarpTargetYaw; }
    bool HasWarpTargetYaw() const { return bHasWarpTargetYaw; }
    bool bWarpYawOverride = false;
    float WarpYawOverride = 0.0f;

    // --- rotation during the animation's own root motion (the notify state's window) ---
    // Starts the blend towards 1 (allow) or 0 (end) with the settings; allowing also sets the rate (deg/s).
    // Nothing while RotationDuringRootMotionBlockers is above 0.
    void SetRotationDuringRootMotion(bool bAllow, const FAlphaBlendArgs& BlendSettings, float RotationRate);
    // Counted locks of physics rotation while the animation's root motion drives the character: the first lock
    // remembers bAllowPhysicsRotationDuringAnimRootMotion and clears it, the last unlock puts it back. An unlock
    // without a lock does nothing.
    void LockRotationDuringRootMotion();
    void UnlockRotationDuringRootMotion();
    int32 GetRotationDuringRootMotionLocks() const { return RotationDuringRootMotionBlockers; }

    bool CanJump() const;

    // --- collision detectors ---
    // Registers a detector once (a null one is ignored); an entry with an owner is dropped once the owner is gone.
    void AddMovementModifier(UObject* Owner, IOstraCollisionDetectorInterface* Detector);
    // Removes the first entry of the detector.
    void RemoveMovementModifier(IOstraCollisionDetectorInterface* Detector);
    const std::vector<FOstraMovementModifier>& GetMovementModifiers() const { return MovementModifiers; }

    // --- hand IK targets for the animation ---
    bool SetUseHandIK(bool bEnableHand, const FVector& Location, const FRotator& Rotation, bool bRightHand);
    void SetHandIKTarget(const FVector& Location, const FRotator& Rotation, bool bLeftHand);

    // --- new virtual operations ---
    virtual void SetLockToNavMeshRequest(int32 SourceIndex, bool bValue, bool bEnable) {}
    // When true, consumed input is not rotated into the gravity frame.
    virtual bool IgnoresGravityForInput() const { return false; }
    virtual void ReapplyRotationMode() { ApplyRotationMode(LocomotionModes.CurrentRotationMode); }
    // The asynchronous schedule's answers: bAsync and "ov.movement.async" 1 or 3 (the player's movement answers for
    // itself); the fixed time step is the player's.
    virtual bool IsAsyncMovementEnabled() const;
    virtual bool UsesFixedAsyncTimeStep() const { return false; }
    // Whether this frame's step may run on the record, asked once as each tick begins while IsAsyncMovementEnabled
    // holds; a frame it refuses takes the live step, from where the record's last step ended.
    virtual bool IsAsyncStepAllowedThisFrame() const { return true; }
    // This frame steps on the record: the selection wants it and the frame's permission was given.
    bool IsAsyncStepTaken() const { return !bAsyncLiveFrame && IsAsyncMovementEnabled(); }
    // Degrees per second for the absolute remaining turn angle (degrees).
    virtual float GetRotationSpeedForTurnAngle(float TurnAngle) const;
    virtual void UpdateCurrentMovementProfile();
    virtual UOstraCharacterMovementProfile* GetTopMovementProfile() const;
    virtual void UpdateCurrentRotationMode();
    virtual void UpdateCurrentLookAtMode();
    virtual EOstraRotationMode GetTopRotationMode() const;
    virtual EOstraLookAtMode GetTopLookAtMode() const;
    virtual void ApplyRotationMode(EOstraRotationMode Mode);
    virtual void OnLookAtModeChanged(EOstraLookAtMode Mode) {}
    // Refreshes GroundInfo (once per frame without a probe).
    virtual void CacheFrameMovementState();
    // Whether the character may be held on the navigation mesh now (never here; the player's movement while it
    // walks or falls).
    virtual bool CanLockToNavMesh() const { return false; }

    // --- engine operations overridden ---
    void TickComponent(float DeltaTime, ELevelTick TickType) override;
    float GetGravityZ() const override;
    float GetMaxSpeed() const override { return StepSpeeds.CurrentMaxSpeed; }
    float GetMaxAcceleration() const override;
    float GetMaxBrakingDeceleration() const override { return StepSpeeds.CurrentBrakingDeceleration; }
    FVector ScaleInputAcceleration(const FVector& InputVector) const override;
    void CalcVelocity(float DeltaTime, float Friction, bool bFluid, float BrakingDeceleration) override;
    FRotator GetDeltaRotation(float DeltaTime) const override;
    bool MoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit = nullptr,
                              ETeleportType Teleport = ETeleportType::None) override;
    bool IsWalkable(const FHitResult& Hit) const override;
    void StartNewPhysics(float DeltaTime, int32 Iterations) override;
    void PhysWalking(float DeltaTime, int32 Iterations) override;
    void PhysFalling(float DeltaTime, int32 Iterations) override;
    void BeginWalkingIteration(float TimeTick) override;
    void AdjustVelocityBeforeMove(float TimeTick) override;
    void EndWalkingIteration(float TimeTick, const FVector& OldLocation) override;
    // Input shaping: size, angle, the one-frame reversal guard, the override size, the wall response and, facing
    // the velocity, the yaw rate; answers the input the step accelerates with.
    FVector ConsumeInputVector() override;
    // Facing: the warp yaw, the slide direction, or the yaw rate while facing the velocity.
    FRotator ComputeOrientToMovementRotation(const FRotator& CurrentRotation, float DeltaTime, FRotator& DeltaRotation) const override;
    void PhysCustom(float DeltaTime, int32 Iterations) override;
    void HandleImpact(const FHitResult& Hit, float TimeSlice = 0.0f, const FVector& MoveDelta = FVector()) override;
    float SlideAlongSurface(const FVector& Delta, float Time, const FVector& Normal, FHitResult& Hit, bool bHandleImpact = false) override;
    bool DoJump() override;
    void Crouch() override;
    void UnCrouch() override;
    bool ShouldCatchAir(const FFindFloorResult& OldFloor, const FFindFloorResult& NewFloor) override;
    bool CheckFall(const FFindFloorResult& OldFloor, const FHitResult& Hit, const FVector& Delta, const FVector& OldLocation, float RemainingTime,
                   float TimeTick, int32 Iterations, bool bMustJump) override;
    void MaintainHorizontalGroundVelocity() override;
    bool IsValidLandingSpot(const FVector& CapsuleLocation, const FHitResult& Hit) const override;
    bool ShouldCheckForValidLandingSpot(float DeltaTime, const FVector& Delta, const FHitResult& Hit) const override;

    // --- steps of the tick ---
    // Reads the anim instance's root-motion curves, the root speed scale, and retries a held-back jump.
    virtual void UpdateRootMotionCurves(float DeltaTime);
    // Compares the facing with the control direction for the animation.
    virtual void UpdateLookAt(float DeltaTime);
    // While the lock is wanted (bLockToNavMesh or bForceLockToNavMesh) and CanLockToNavMesh allows it, and not yet
    // held: holds it when the character stands on the polygon nearest to it; a forced lock first places a character
    // beside the mesh WallSafeDistance inside that polygon. While held, every swept move with a horizontal part stops
    // WallSafeDistance short of the mesh's edge, and a move that starts off the mesh lets the lock go. Without
    // navigation data, nothing.
    virtual void UpdateNavMeshLock();

    // --- ground probe in the simulation ---
    // The probe's floor test: without a probe the engine's (blocking and walkable).
    bool IsFloorWalkableForMovement(const FFindFloorResult& Floor) const override;
    // The probe decides where a step-up may end; without one, a surface toward ExternalTargetLocation (within 45
    // degrees across gravity) may be stepped onto however steep; else the engine's walkable rule, characters included.
    bool IsStepSurfaceWalkable(const FHitResult& Hit) const override;
    // With a probe: the ground is out of reach (beyond StepHeight + 1.9) or no floor where one is needed.
    bool ShouldFallFromGroundProbe(float StepHeight) const;
    // Takes the traversal component's three answers for the probe and refreshes the slide state.
    void RefreshGroundState();
    // A walking step without a probe: no slides, and the traversal component hears of it.
    void ResetGroundState(float DeltaTime, int32 Iterations);
    // Velocity plus the slope and edge slide contributions of a step of DeltaTime.
    FVector ComputeSlideVelocity(const FVector& InVelocity, float DeltaTime);
    // One slide kind's integrator: State is its counter-velocity, Momentum its momentum, Direction a unit vector
    // (zero when inactive). Answers the contribution to add to InVelocity.
    static FVector IntegrateSlide(const FVector& InVelocity, float DeltaTime, bool bActive, float SlideAcceleration, float SlideDeceleration,
                                  float ViscousDrag, FVector& State, FVector& Momentum, FVector Direction);

    // --- wall-hit response ---
    // Drops listed hits that are out of reach of the updated component and recomputes the average normal.
    void RefreshWallHits();
    const std::vector<FHitResult>& GetWallHits() const { return WallContacts.WallHits; }
    const FVector& GetWallHitsAverageNormal() const { return WallContacts.WallHitsAverageNormal; }

    // Whether a turn may go past the remaining turn angle: at rest, or while a stop-with-turn transition plays.
    bool MayTurnOvershoot() const;

    // --- events ---
    TMulticastDelegate<void()> OnJumped;
    TMulticastDelegate<void()> OnCrouched;
    TMulticastDelegate<void()> OnUncrouched;
    TMulticastDelegate<void()> OnMovementInputChanged;

    // --- state (game thread; read by the animation, the traversal and the movement simulation) ---
    // The records the asynchronous step copies whole (see the records above); the modes, the aim, the root
    // speeds and the wall block are read through their queries.
    const FOstraLocomotionModes& GetLocomotionModes() const { return LocomotionModes; }
    const FOstraAimState& GetAimState() const { return AimState; }
    const FOstraRootSpeeds& GetRootSpeeds() const { return RootSpeeds; }
    const FOstraWallBlock& GetWallBlock() const { return WallBlock; }
    // The traversal component hands over this frame's ground probe before the movement update; each tick lowers
    // the flag again.
    void SetGroundProbe(const FOstraGroundProbe& Probe)
    {
        ProbeInput.GroundProbe = Probe;
        ProbeInput.bHasGroundProbe = true;
    }
    const FOstraGroundProbeInput& GetProbeInput() const { return ProbeInput; }
    const FOstraGroundState& GetGroundState() const { return GroundState; }
    // Ends both slides at once: their momentum and velocity go to zero (the slide flags follow at the next step).
    void StopSlides();
    FOstraVelocityInput VelocityInput;
    FOstraInputShaping InputShaping;
    FOstraStepSpeeds StepSpeeds;
    UAnimInstance* CachedAnimInstance = nullptr;
    UOstraTraversalComponent* TraversalComponent = nullptr;
    // The second tick function, of the asynchronous step (its interval follows the significance).
    FOstraCharacterMovementAsyncTickFunction AsyncMovementTickFunction;

    // --- the asynchronous step (game thread) ---
    // The start of every walking, falling and flying step: answers whether the record took the step.
    bool TryAsyncStep(float DeltaTime, int32 Iterations);
    virtual void AccumulateAsyncInput(float DeltaTime, int32 Iterations);
    // Takes the record's moving state from the component again, dropping the accumulated time.
    virtual void CaptureAsyncInput();
    virtual void PrepareAsyncInput();
    // Runs the record step (inline in modes 1 and 2, as a worker task in 0 and 3).
    virtual void LaunchAsyncStep();
    // Hands the finished record step back; answers false (and changes nothing) when the result no longer fits.
    virtual bool ApplyAsyncResult();
    // Waits for the worker step; with bApply hands its result back.
    virtual void FinishAsyncMovement(bool bApply);
    // The record (null until the first asynchronous step) and the task running it.
    FOstraAsyncMovementRecord* GetAsyncState() const { return AsyncState.get(); }
    bool HasAsyncTask() const { return AsyncTask.IsValid() || bAsyncStepQueued; }
    ~UOstraCharacterMovement() override;


    mutable FSpinLock AnimDataLock{4000};
    FOstraLocomotionAnimData AnimData;
    mutable FSpinLock AsyncResultLock{4000};
    FOstraLocomotionRootMotionData AnimRootMotionData;
    // --- what the animation, the combat and the AI read of the frame's movement ---
    const FOstraLookAtState& GetLookAtState() const { return LookAt; }
    // A jump waits for the animation's upward root speed.
    bool IsJumpPending() const { return bJumpPending; }
    // The velocity has a horizontal part.
    bool IsMoving() const { return bIsMoving; }
    // Predicted stopping distance for the animation (-1: none).
    float GetStopDistance() const { return StopDistance; }
    // The lock to the navigation mesh is held.
    bool IsLockedToNavMesh() const { return bLockedToNavMesh; }
    // Lets the lock go: the next update checks the character against the navigation mesh again.
    void ReleaseNavMeshLock() { bLockedToNavMesh = false; }
    // For a caller that moved the character itself (a teleport onto an exact spot): the next update recomputes its
    // location state and its floor, so a character at rest takes its next step rather than skipping it.
    void RecomputeLocationOnNextUpdate() { bRecomputeLocationOnNextUpdate = bRecomputeFloorOnNextUpdate = true; }
    // The next update searches the floor again.
    void RecomputeFloorOnNextUpdate() { bRecomputeFloorOnNextUpdate = true; }
    bool bAsyncSkipNextStep = false;
    bool bAsyncStepSuppressed = false;
    bool bAsyncResultReady = false;

    // --- what the character's other components tell the movement ---
    void SetLandingStateBlocked(bool bBlocked) { Conditions.bLandingStateBlocked = bBlocked; }
    bool IsLandingStateBlocked() const { return Conditions.bLandingStateBlocked; }
    void SetRidingHorse(bool bRiding) { Conditions.bIsRidingHorse = bRiding; }
    bool IsRidingHorse() const { return Conditions.bIsRidingHorse; }
    void SetAntiGravityMode(bool bOn) { Conditions.bAntiGravityMode = bOn; }
    bool IsInAntiGravityMode() const { return Conditions.bAntiGravityMode; }
    void RequestNavigationRefresh() { Conditions.bNeedsNavigationRefresh = true; }
    // The navigation data was rebuilt.
    void MarkNavigationRefreshed() { Conditions.bNeedsNavigationRefresh = false; }
    bool NeedsNavigationRefresh() const { return Conditions.bNeedsNavigationRefresh; }

    // --- the traversal's movement test, handed over by the traversal component before each movement update ---
    // The steep floor ahead that the simple floor test found (its normal), or the feet floor test's whole finding;
    // each hand-over raises its flag with its value, for the locomotion to take and lower.
    struct FTraversalMovementInput
    {
        bool bOnLedge = false;
        float LedgeDistance = -1.0f;
        bool bLedgeDirectionFound = false;
        FVector LedgeDirection;
        bool bSlideDirectionFound = false;
        FVector SlideDirection;
        FVector FloorPoint;
        float ActorLedgeAngle = 0.0f;
        float InputLedgeAngle = 0.0f;
    };
    struct FTraversalMovementTest
    {
        FVector TraversalSlideNormal;
        bool bNewTraversalSlideNormal = false;
        FTraversalMovementInput TraversalMovementInput;
        bool bNewTraversalMovementInput = false;
    };
    void HandOverTraversalSlideNormal(const FVector& SlideNormal)
    {
        TraversalMovementTest.TraversalSlideNormal = SlideNormal;
        TraversalMovementTest.bNewTraversalSlideNormal = true;
    }
    void HandOverTraversalMovementInput(const FTraversalMovementInput& Input)
    {
        TraversalMovementTest.TraversalMovementInput = Input;
        TraversalMovementTest.bNewTraversalMovementInput = true;
    }
    const FTraversalMovementTest& GetTraversalMovementTest() const { return TraversalMovementTest; }
    // --- end of the traversal's movement test ---

    // --- combat ---
    // A fighting character's combat component writes both scales every frame (its turn-in-place play rate) and
    // raises the flag; each tick takes them and lowers it, and a tick that finds it lowered (no fighter wrote since,
    // or its combat stopped ticking) goes back to 1. The movement scale multiplies the maximum speed and the
    // animation's root speed, the rotation scale every turn rate; a speed override and a warp yaw keep their own
    // pace. A scale that is not a positive number counts as 1 (the player's combat answers 0 while it has no
    // locomotion animation to rate, which must not stop the character), and one above 10 as 10.
    void SetCombatSpeedScales(float MovementScale, float RotationScale)
    {
        CombatSpeedScales = {MovementScale, RotationScale, true};
    }
    const FOstraCombatSpeedScales& GetCombatSpeedScales() const { return CombatSpeedScales; }
    // The scales this tick moves and turns with.
    float GetAppliedCombatMovementSpeedScale() const { return AppliedCombatMovementSpeedScale; }
    float GetAppliedCombatRotationSpeedScale() const { return AppliedCombatRotationSpeedScale; }

    // The movement's own results, for the animation and the tests.
    const FOstraLocomotionGroundInfo& GetGroundInfo() const { return GroundInfo; }
    const FVector& GetLastInputVector() const { return LastInputVector; }
    float GetRootSpeedScaleDeltaWeight() const { return RootSpeedScaleDeltaWeight; }

protected:
    // --- settings and state that only the movement and the game's movements built on it touch ---
    FOstraLocomotionModes LocomotionModes;
    FOstraGroundProbeInput ProbeInput;
    FOstraGroundState GroundState;
    FOstraLookAtState LookAt;
    FOstraCharacterConditions Conditions;
    FOstraCombatSpeedScales CombatSpeedScales;
    bool bJumpPending = false;
    bool bIsMoving = false;
    float RemainingTurnAngleWeight = 0.0f;
    // Predicted stopping distance for the animation (-1: none); reset after each copy while bResetStopDistance is set.
    float StopDistance = -1.0f;
    // Input along the actor's forward and right axes.
    double ForwardInputValue = 0.0;
    double RightInputValue = 0.0;
    // The lock to the navigation mesh is wanted (the game's per-source requests set it), and is held.
    bool bLockToNavMesh = false;
    bool bLockedToNavMesh = false;
    bool bRecomputeLocationOnNextUpdate = false;
    bool bRecomputeFloorOnNextUpdate = false;
    FOstraAimState AimState;
    FOstraRootSpeeds RootSpeeds;
    FOstraWallBlock WallBlock;
    FTraversalMovementTest TraversalMovementTest;
    // The place the character is being brought to (tests stage it; the step moves towards it).
    FOstraExternalTarget ExternalTarget;
    FOstraLocomotionGroundInfo GroundInfo;
    FVector LastInputVector;
    float RootSpeedScaleDeltaWeight = 0.0f;
    // The jump velocity as configured when the component registered.
    float BaseJumpZVelocity = 0.0f;
    // Above 0, SetRotationDuringRootMotion does nothing.
    int32 RotationDuringRootMotionBlockers = 0;
    bool bResetStopDistance = false;
    // Ground distance reported while not walking when no ground probe is present (cm).
    float GroundTraceDistance = 100000.0f;
    // Distance kept from the navigation-mesh edge (cm).
    float WallSafeDistance = 0.5f;
    float WallSlideMinNormalDot = -0.798635f;
    float WallHitMaxDistance = 2.0f;
    float WallNewHitNormalMaxDot = 0.866025f;
    // Names of the anim instance's curves read every frame.
    FName RootSpeedXCurve{"RootSpeedX"};
    FName RootSpeedYCurve{"RootSpeedY"};
    FName RootSpeedZCurve{"RootSpeedZ"};
    FName RootSpeedWeightCurve{"RootSpeedWeight"};
    FName RootYawSpeedCurve{"RootYawSpeed"};
    FName RootYawSpeedWeightCurve{"RootYawSpeedWeight"};
    FName RootSpeedScaleDeltaCurve{"RootSpeedScaleDelta"};
    FName TurnTransitionCurve{"RemainingTurnAngleWeight"};
    FName StartTransitionCurve{"StartTransitionWeight"};
    FName StopTransitionCurve{"StopTransitionWeight"};
    FName PivotTransitionCurve{"PivotTransitionWeight"};
    float RotationSmoothingTime = 0.2f;
    float RotationSmoothingRate = 0.25f;
    // The owner's components revision at the last lookup of a missing traversal component.
    uint32 TraversalLookupRevision = ~0u;
    int32 LastMovementProfileHandle = -1;
    int32 LastRotationModeHandle = -1;
    int32 LastLookAtModeHandle = -1;
    int32 LastTransitionRulesHandle = -1;
    // bAllowPhysicsRotationDuringAnimRootMotion as the first rotation lock found it.
    bool bPhysicsRotationBeforeLock = false;
    float RootSpeedScaleDelta = 0.0f;
    float StartTransitionWeight = 0.0f;
    float PivotTransitionWeight = 0.0f;
    // For one frame keep the last profile root speed scale and aim the scale-delta weight at 0.
    bool bHoldRootSpeedScale = false;
    FAlphaBlend RootMotionRotationBlend{0.2f};
    float RootMotionRotationRate = 0.0f;
    // The facing spring's state, stepped by the per-frame rotation.
    mutable float DirectionSpringState = 0.0f;
    mutable float DirectionSpringTargetChange = 0.0f;
    mutable bool bDirectionSpringStarted = false;
    FOstraHandIK HandIK;
    // The frame's permission was refused: this frame takes the live step.
    bool bAsyncLiveFrame = false;
    // A live step ran since the record was captured: the record is taken again before it steps, and no result
    // prepared before the live step is handed back.
    bool bAsyncRecordStale = false;
    // This frame's step was skipped at rest: the post-physics launch has nothing to prepare.
    bool bAsyncRestingFrame = false;
    // The live velocity holds the record's PendingVelocityDelta (no hand-back replaced it since the forces).
    bool bVelocityHoldsPendingDelta = false;

    void OnRegister() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void PhysFlying(float DeltaTime, int32 Iterations) override;
    void ApplyAccumulatedForces(float DeltaTime) override;
    // While a worker steps the record (mode 3), the turn waits for the hand-back: the worker reads the updated
    // component's transform.
    void PhysicsRotation(float DeltaTime) override;
    // A probe, a slide, a wall, a root speed, a target place, a recompute request or a record step on its way still
    // change a step at rest; a skipped step queues nothing, and the record is taken afresh at the next one.
    bool CanRestThisStep() const override;
    void TakeRestingStep(float DeltaTime) override;
    // The move itself, which the collision detectors wrap; and the way back to the start of a move they shortened.
    virtual bool MoveUpdatedComponentUnmodified(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport);
    virtual void ReturnToMoveStart(const FVector& Location, const FFindFloorResult& Floor);
    // The mesh's world rotation and scale that root speeds turn with; false without a mesh or updated component.
    virtual bool GetRootSpeedMeshTransform(FQuat& OutRotation, FVector& OutScale) const;
    // Copies what the record step reads of this component into Simulation (preparation), and what it wrote back out
    // of Simulation into this component (hand-back): the records the step writes, and the velocity input only for a
    // step that followed a path request (bPathRequest).
    void CopyStateToSimulation(UOstraCharacterMovement& Simulation) const;
    void CopyStateFromSimulation(const UOstraCharacterMovement& Simulation, bool bPathRequest);
    // The preparation's steps besides the settings, in its order.
    // The capsule the step moves and the character it moves for.
    void HandSimulationCapsuleTo(UOstraCharacterMovement& S) const;
    // The locomotion's records, its wall response, transition rules, traversal, walls and the frame's modifiers.
    void CopyLocomotionStateTo(UOstraCharacterMovement& S) const;
    // The record step, on the record only (any thread).
    void RunAsyncSimulation();

    // --- the movement simulation ---
    // The asynchronous schedule's wait for its worker step at the start of the tick (mode 0).
    virtual void WaitForAsyncMovement();
    // In mode 3 the hand-back refreshes input and frame state, not the end of the tick.
    virtual bool IsAsyncMovementRefreshedOnWorker() const;
    // Input shaping: the consumed input's size, angle and their changes.
    virtual void RefreshMovementInput(float DeltaTime);
    // Fills AnimData for the anim instance.
    virtual void FillAnimData();
    // Lists a wall that was hit, so that input and root motion slow or stop against it.
    virtual void HandleWallHit(const FHitResult& Hit);
    // Raises the asynchronous record's up velocity to at least JumpZVelocity.
    virtual void RaiseAsyncJumpVelocity();

    // Maximum speed, braking and the requested-velocity scale-up of the current profile, at the start of every
    // velocity update.
    void UpdateProfileSpeeds();
    // The profile's gravity multiplier (1 without one, or when it does not use its scale).
    float GetProfileGravityScale() const;
    bool IsGroundWithinReach() const;
    FOstraWallContacts WallContacts;

private:
    // The yaw rate (rad/s) toward RemainingTurnAngle: the root yaw speed blended with the profile's turn speed.
    float ComputeTurnYawRate() const;
    // Limits YawRate so that TimeStep turns at most |RemainingTurnAngle|.
    void LimitYawRateToRemainingTurn(float TimeStep);
    // The forward vector turned by this frame's yaw step (unit length), or zero.
    FVector AnimDrivenInputDirection(const FVector& Input) const;
    // Runs the wall tests over the listed normals for a direction; answers whether it failed.
    bool TestWallNormals(const FVector& Direction, float& RunningFactor, bool& bOutSliding) const;
    void UpdateWallBlockAmount(bool bBlocked, float DeltaTime);
    float GetUpdatedHalfHeight() const;

    // The frame time of the current tick (input shaping and facing read it).
    float FrameDeltaTime = 0.0f;

    void UpdateWarpYaw(float DeltaTime);
    void FindTraversalComponent();
    // Takes the combat speed scales as the tick begins.
    void TakeCombatSpeedScales();
    float AppliedCombatMovementSpeedScale = 1.0f;
    float AppliedCombatRotationSpeedScale = 1.0f;
    // The rotation into the gravity frame, as a rotator.
    FRotator ToGravityFrame(const FQuat& WorldRotation) const;
    // A standing character's rotations repeat from frame to frame: the look-at keeps its last conversions, each
    // reused while its input and the gravity frame are the same to the bit.
    struct FLookAtConversions
    {
        FQuat Gravity;
        FQuat ActorQuat;
        FRotator Control;
        FRotator ActorRotation;
        FRotator ControlRotation;
        bool bActorValid = false;
        bool bControlValid = false;
    };
    FLookAtConversions LookAtConversions;
    // ActorRotation and ControlRotation in the gravity frame, through the kept conversions.
    void RefreshLookAtRotations(const APawn& Pawn);

    std::vector<FOstraMovementModifier> MovementModifiers;
    std::array<FDoorPassageHint, 2> DoorPassageHints;
    bool bInDoorPassage = false;
    std::unique_ptr<FOstraAsyncMovementRecord, FOstraAsyncMovementRecordDeleter> AsyncState;
    FTaskHandle AsyncTask;
    // The record step waits in the batch of the next worker task (AsyncTask is not yet set).
    bool bAsyncStepQueued = false;
    // Taken by whoever runs the launched step: its task's worker or the game thread waiting for the batch.
    std::atomic<bool> bAsyncStepClaimed{false};
    friend class FOstraAsyncMovementBatch;
    // Launches the batch when the step still waits in it, then waits for the task.
    void WaitForAsyncTask();
    // As the tick begins: asks the frame's permission, and for a live frame hands back the record's last step.
    void BeginAsyncFrame();
    // Hands the result back inside a scope of the updated component, so that the move's transform and overlap
    // update happen once, with the overlaps the worker found.
    bool ApplyAsyncResultInScope();
    // The record's moved flag, overlaps and blocking hits, handed to the updated component's innermost open scope.
    void HandOverlapsAndHitsToScope();
    // On the worker, after the step: the overlaps at the record's end replace those of its sweeps.
    static void FindOverlapsAtRecordEnd(FOstraAsyncMovementRecord& Record);
    // Refreshes input, frame cache and animation data after a hand-back in mode 3.
    void RefreshAfterAsyncStep();
    bool bPhysicsRotationDeferred = false;
    float DeferredRotationTime = 0.0f;
    // Registers the post-physics tick in the component's world once play has begun (once).
    void RegisterAsyncTickFunction();
    void EnsureAsyncState();
    bool bTickOptimizationEnabled = true;
    float TickSignificance = 1.0f;
    FOstraWarpYawBlendSettings WarpBlendSettings;
    bool bWarpBlending = false;
    float WarpStartYaw = 0.0f;
    float WarpTargetYaw = 0.0f;
    float WarpYaw = 0.0f;
    FAlphaBlend WarpBlend{0.2f};
    bool bHasWarpTargetYaw = false;
};
