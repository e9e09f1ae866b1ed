#pragma once
// The movement of a character: a deterministic kinematic mover of its capsule. Each tick it turns the pawn's
// input into acceleration and runs one physics step of its movement mode (walking, falling, flying, swimming,
// custom), in sub-steps bounded by MaxSimulationIterations. Walking keeps the capsule hovering 1.9 to 2.4 above the
// floor, steps up onto what is at most MaxStepHeight high, slides along walls and falls off ledges; falling applies
// gravity and air control and lands on walkable floors. A mode change inside a step carries the rest of the time
// into the new mode within the same call. Every routine is virtual and named by its job, so that subclasses can
// replace one at a time.
#include "Framework/CollisionQueries.h"
#include "Framework/PawnMovementComponent.h"

#include <memory>
#include <typeinfo>

class ACharacter;
class UPrimitiveComponent;

QS_ENUM(EMovementMode, uint8, MOVE_None, MOVE_Walking, MOVE_NavWalking, MOVE_Falling, MOVE_Swimming, MOVE_Flying, MOVE_Custom)

// What a floor search found under the capsule.
struct FFindFloorResult
{
    // Something is under the capsule within the search distance.
    bool bBlockingHit = false;
    // It can be walked on.
    bool bWalkableFloor = false;
    // The floor came from the line trace (the capsule sweep found none it could use).
    bool bLineTrace = false;
    // From the capsule's bottom to the floor, by the sweep; by the line for LineDist.
    float FloorDist = 0.0f;
    float LineDist = 0.0f;
    FHitResult HitResult;

    bool IsWalkableFloor() const { return bBlockingHit && bWalkableFloor; }
    void Clear() { *this = FFindFloorResult(); }
    void SetFromSweep(const FHitResult& Hit, float SweepFloorDist, bool bIsWalkable);
    void SetFromLineTrace(const FHitResult& Hit, float SweepFloorDist, float LineTraceDist, bool bIsWalkable);
    float GetDistanceToFloor() const { return bLineTrace ? LineDist : FloorDist; }
};

// The outcome of a step-up's down sweep: the floor it found, when it searched.
struct FStepDownResult
{
    bool bComputedFloor = false;
    FFindFloorResult FloorResult;
};

// Root motion that game code accumulates over a frame (animation root motion, combat's extra push): a transform
// in the character's frame, turned into velocity over the next step and then cleared.
struct FRootMotionMovementParams
{
    bool bHasRootMotion = false;
    float BlendWeight = 1.0f;

    const FTransform& GetRootMotionTransform() const { return RootMotionTransform; }
    void Set(const FTransform& Transform);
    // Adds a transform after what is there: translations add, rotations compose.
    void Accumulate(const FTransform& Transform);
    void Accumulate(const FRootMotionMovementParams& Other);
    void Clear() { *this = FRootMotionMovementParams(); }

private:
    FTransform RootMotionTransform;
};

// A source of root motion for a while (a dash, a knock-back): a velocity it asks for over each step.
struct FRootMotionSource
{
    virtual ~FRootMotionSource() = default;
    FName InstanceName;
    // Seconds it lasts; below 0 it lasts until removed.
    float Duration = -1.0f;
    float ElapsedTime = 0.0f;
    // World-space velocity it gives, cm/s.
    FVector Velocity;
    // The velocity for the next DeltaTime of movement.
    virtual FVector GetVelocity(float DeltaTime) const { return Velocity; }
    bool IsFinished() const { return Duration >= 0.0f && ElapsedTime >= Duration; }
    // A deep copy of the same kind into Slot, for a private copy of the movement state that must not share the live
    // sources: over the copy Slot holds when it is of the same kind (no allocation), else a new one. Every kind that
    // adds state overrides it with CopyKindTo(*this, Slot).
    virtual void CopyTo(std::shared_ptr<FRootMotionSource>& Slot) const { CopyKindTo(*this, Slot); }
    std::shared_ptr<FRootMotionSource> Clone() const
    {
        std::shared_ptr<FRootMotionSource> Copy;
        CopyTo(Copy);
        return Copy;
    }

protected:
    template <typename TKind>
    static void CopyKindTo(const TKind& Source, std::shared_ptr<FRootMotionSource>& Slot)
    {
        FRootMotionSource* const Held = Slot.get();
        if (Held && typeid(*Held) == typeid(TKind))
            static_cast<TKind&>(*Held) = Source;
        else
            Slot = std::make_shared<TKind>(Source);
    }
};

// What follows a path for the pawn (its AI's path following): told when the character it moves lands.
class IPathFollowingAgentInterface
{
public:
    virtual ~IPathFollowingAgentInterface() = default;
    virtual void OnLanded() = 0;
};

// The speeds, frictions, braking, air control, steps and turning of a character's movement (cm, seconds, cm/s,
// cm/s², degrees per second): settings that content and configuration set by name on the movement component,
// which holds them as its base.
struct FCharacterMovementSettings
{
    float MaxWalkSpeed = 600.0f;
    float MaxWalkSpeedCrouched = 300.0f;
    float MaxSwimSpeed = 300.0f;
    float MaxFlySpeed = 600.0f;
    float MaxCustomMovementSpeed = 600.0f;
    float MaxAcceleration = 2048.0f;
    // Turning and slowing on the ground; also the braking friction unless bUseSeparateBrakingFriction.
    float GroundFriction = 8.0f;
    float BrakingFriction = 0.0f;
    bool bUseSeparateBrakingFriction = false;
    float BrakingFrictionFactor = 2.0f;
    // Braking is integrated in sub-steps of this length (held to 1/75 to 1/20 s).
    float BrakingSubStepTime = 1.0f / 33.0f;
    float BrakingDecelerationWalking = 2048.0f;
    float BrakingDecelerationFalling = 0.0f;
    float BrakingDecelerationSwimming = 0.0f;
    float BrakingDecelerationFlying = 0.0f;
    float FallingLateralFriction = 0.0f;
    // 0 to 1: how much of the input acceleration acts while falling; boosted at low speed.
    float AirControl = 0.05f;
    float AirControlBoostMultiplier = 2.0f;
    float AirControlBoostVelocityThreshold = 25.0f;
    float JumpZVelocity = 420.0f;
    float GravityScale = 1.0f;
    float MaxStepHeight = 45.0f;
    // The capsule's half height while crouched.
    float CrouchedHalfHeight = 40.0f;
    // Sub-steps of one tick at most, and the longest sub-step.
    int32 MaxSimulationIterations = 8;
    float MaxSimulationTimeStep = 0.05f;
    // How far below the step height a ledge counts as walkable ground when checking the way around it.
    float LedgeCheckThreshold = 4.0f;
    bool bCanWalkOffLedges = true;
    bool bCanWalkOffLedgesWhenCrouching = false;
    // Walking velocity stays along the ground plane (not along ramps).
    bool bMaintainHorizontalGroundVelocity = true;
    // Physics runs for a character without a controller.
    bool bRunPhysicsWithNoController = false;
    bool bApplyGravityWhileJumping = true;
    EMovementMode DefaultLandMovementMode = EMovementMode::MOVE_Walking;
    EMovementMode DefaultWaterMovementMode = EMovementMode::MOVE_Swimming;
    // Degrees per second about each axis.
    FRotator RotationRate{0.0, 360.0, 0.0};
    bool bOrientRotationToMovement = false;
    bool bUseControllerDesiredRotation = false;
    // Lets physics turn the character while root motion of an animation moves it.
    bool bAllowPhysicsRotationDuringAnimRootMotion = false;
    // Fluid friction of swimming (the physics volume's).
    float FluidFriction = 0.3f;
};

// --- the movement's own state, by concern ---
// Each is a base of the component, so the movement names its fields as before, and is copied whole: a private
// movement that runs the step for this one takes them all (CopyStepStateTo), and hands back only the walk and fall
// state the step writes (TakeStepResultFrom).

// The custom mode beside MovementMode, how far this step's input is pushed, and whether the character asks to crouch.
struct FCharacterModeAndInput
{
    uint8 CustomMovementMode = 0;
    // 0 to 1: how far the input is pushed.
    float AnalogInputModifier = 0.0f;
    bool bWantsToCrouch = false;
};

// What the walking and falling steps carry from one step to the next. Written by the step.
struct FCharacterWalkFallState
{
    // The walking mode landings return to: Walking or NavWalking.
    EMovementMode GroundMovementMode = EMovementMode::MOVE_Walking;
    // The next walking step looks for its floor before it moves. True at start: no floor is known yet.
    bool bForceNextFloorCheck = true;
    // Set when a jump starts; the falling step clears it at the apex (falling velocity) and tells the character.
    bool bNotifyApex = false;
};

// The floor's component that carries the character, and where it stood at the last step.
struct FCharacterMovementBaseState
{
    TWeakObjectPtr<UPrimitiveComponent> MovementBase;
    FVector OldBaseLocation;
    FQuat OldBaseQuat;
};

// The velocity path following asked for (RequestDirectMove), until the step takes it.
struct FCharacterRequestedMove
{
    FVector RequestedVelocity;
    bool bHasRequestedVelocity = false;
    bool bRequestedMoveWithMaxSpeed = false;
    bool bRequestedMoveUseAcceleration = true;
};

// The root-motion velocity of this step, when any, and whether root-motion sources gave it.
struct FCharacterRootMotionVelocity
{
    FVector RootMotionVelocity;
    bool bHasRootMotionSourceVelocity = false;
};

class UCharacterMovementComponent : public UPawnMovementComponent,
                                    public FCharacterMovementSettings,
                                    public FCharacterModeAndInput,
                                    protected FCharacterWalkFallState,
                                    protected FCharacterMovementBaseState,
                                    protected FCharacterRequestedMove,
                                    protected FCharacterRootMotionVelocity
{
    QS_CLASS(UCharacterMovementComponent, UPawnMovementComponent)
public:
    UCharacterMovementComponent();
    void TickComponent(float DeltaTime, ELevelTick TickType) override;
    // The velocity the previous movement update ended with (cm/s), taken as the next one begins.
    FVector LastUpdateVelocity;
    const FVector& GetLastUpdateVelocity() const { return LastUpdateVelocity; }
    void SetUpdatedComponent(USceneComponent* NewUpdatedComponent) override;
    ACharacter* GetCharacterOwner() const { return CharacterOwner; }

    // --- settings (cm, seconds, cm/s, cm/s²): the movement's own in FCharacterMovementSettings ---
    // Crowd avoidance between characters: whether it is on and how much this character gives way (0 to 1).
    bool bUseRVOAvoidance = false;
    float AvoidanceWeight = 0.0f;
    // The updated component was stood along a custom gravity.
    bool bTurnedToGravity = false;
    // The settings as one record, copied whole (a private movement that steps for this one takes them so).
    const FCharacterMovementSettings& GetMovementSettings() const { return *this; }
    void SetMovementSettings(const FCharacterMovementSettings& Settings) { static_cast<FCharacterMovementSettings&>(*this) = Settings; }

    // Degrees of the steepest walkable floor, and the matching smallest floor normal Z; setting one sets the other.
    float GetWalkableFloorAngle() const { return WalkableFloorAngle; }
    void SetWalkableFloorAngle(float InAngle);
    float GetWalkableFloorZ() const { return WalkableFloorZ; }
    void SetWalkableFloorZ(float InZ);

    // --- state ---
    EMovementMode MovementMode = EMovementMode::MOVE_Walking;
    // The input acceleration of this step, cm/s².
    FVector Acceleration;
    FFindFloorResult CurrentFloor;
    // Inside a physics step (StartNewPhysics and below).
    bool bMovementInProgress = false;
    FRootMotionMovementParams RootMotionParams;

    // --- constants of the floor and step rules ---
    static constexpr float MIN_FLOOR_DIST = 1.9f;
    static constexpr float MAX_FLOOR_DIST = 2.4f;
    static constexpr float AVG_FLOOR_DIST = (MIN_FLOOR_DIST + MAX_FLOOR_DIST) * 0.5f;
    static constexpr float MIN_TICK_TIME = 1e-6f;
    static constexpr float SWEEP_EDGE_REJECT_DISTANCE = 0.15f;
    static constexpr float MAX_STEP_SIDE_Z = 0.08f;
    static constexpr float BRAKE_TO_STOP_VELOCITY = 10.0f;
    // How far a step-up's down sweep may land above MaxStepHeight and still count as its height: the floor
    // distance and the sweep's contact are measured, not exact.
    static constexpr float STEP_HEIGHT_TOLERANCE = 0.01f;

    // --- mode ---
    virtual void SetMovementMode(EMovementMode NewMovementMode, uint8 NewCustomMode = 0);
    void SetDefaultMovementMode();
    // The walking mode landings return to: Walking or NavWalking.
    void SetGroundMovementMode(EMovementMode NewGroundMovementMode);
    EMovementMode GetGroundMovementMode() const { return GroundMovementMode; }
    bool IsMovingOnGround() const { return MovementMode == EMovementMode::MOVE_Walking || MovementMode == EMovementMode::MOVE_NavWalking; }
    bool IsFalling() const { return MovementMode == EMovementMode::MOVE_Falling; }
    bool IsFlying() const { return MovementMode == EMovementMode::MOVE_Flying; }
    bool IsSwimming() const { return MovementMode == EMovementMode::MOVE_Swimming; }
    bool IsCrouching() const;
    void DisableMovement() { SetMovementMode(EMovementMode::MOVE_None); }
    void StopMovementImmediately() override;

    // --- the step ---
    virtual void PerformMovement(float DeltaTime);
    // While the character's mesh plays a root-motion montage: ticks its pose for exactly this step and adds that
    // tick's root motion (its translation scaled by the character's AnimRootMotionTranslationScale) to
    // RootMotionParams, which the step then turns into velocity and rotation.
    virtual void TickCharacterPose(float DeltaTime);
    virtual void StartNewPhysics(float DeltaTime, int32 Iterations);
    virtual void PhysWalking(float DeltaTime, int32 Iterations);
    // Walking on the world's navigation instead of its collision: each sub-step the capsule's bottom is projected
    // onto the navigation mesh where the velocity takes it and put there, without a floor search or a sweep (the
    // mesh keeps the agent clear of walls). Where no navigation lies under the character it walks on by collision
    // (MOVE_Walking), in the same step. Game thread (the world's navigation answers the projection).
    virtual void PhysNavWalking(float DeltaTime, int32 Iterations);
    // The navigation under the feet location within the step height up and down and NavWalkingSnapExtent across;
    // false when there is none.
    virtual bool FindNavFloor(const FVector& FeetLocation, FVector& OutNavFloorLocation) const;
    // How far across a navigation-walking step may be moved onto the mesh's edge, cm.
    static constexpr float NavWalkingSnapExtent = 1.0f;
    virtual void PhysFalling(float DeltaTime, int32 Iterations);
    virtual void PhysFlying(float DeltaTime, int32 Iterations);
    // The flying step with the fluid friction.
    virtual void PhysSwimming(float DeltaTime, int32 Iterations);
    // Custom modes: subclasses move the character (nothing here).
    virtual void PhysCustom(float DeltaTime, int32 Iterations) {}
    // The next sub-step of the remaining time.
    virtual float GetSimulationTimeStep(float RemainingTime, int32 Iterations) const;
    // Hooks of the walking and falling steps (nothing here): at the start of every walking iteration; once input,
    // gravity and root motion made an iteration's velocity, just before the walking or falling move; and after a
    // walking iteration that moved along the floor took its velocity from the move (OldLocation: where it began).
    virtual void BeginWalkingIteration(float TimeTick) {}
    virtual void AdjustVelocityBeforeMove(float TimeTick) {}
    virtual void EndWalkingIteration(float TimeTick, const FVector& OldLocation) {}

    // --- velocity ---
    virtual void CalcVelocity(float DeltaTime, float Friction, bool bFluid, float BrakingDeceleration);
    virtual void ApplyVelocityBraking(float DeltaTime, float Friction, float BrakingDeceleration);
    float GetMaxSpeed() const override;
    virtual float GetMaxAcceleration() const { return MaxAcceleration; }
    virtual float GetMaxBrakingDeceleration() const;
    float GetGravityZ() const override;
    // The gravity vector (direction times strength).
    FVector GetGravity() const { return GetGravityDirection() * double(-GetGravityZ()); }
    // Input (0..1 per axis) to acceleration.
    virtual FVector ScaleInputAcceleration(const FVector& InputVector) const;
    void RequestDirectMove(const FVector& MoveVelocity, bool bForceMaxSpeed) override;
    // The capsule's bottom.
    FVector GetActorFeetLocation() const override;
    // FixedPathBrakingDistance when bUseFixedBrakingDistanceForPaths, else the distance walking's braking
    // deceleration stops the character from MaxSpeed in.
    float GetPathFollowingBrakingDistance(float MaxSpeed) const override;
    void StopActiveMovement() override;
    bool HasRequestedVelocity() const { return bHasRequestedVelocity; }
    // The falling step's lateral acceleration from input: scaled by the air control, boosted at low speed.
    virtual FVector GetFallingLateralAcceleration(float DeltaTime) const;
    virtual float GetAirControl(float DeltaTime, float TickAirControl, const FVector& FallAcceleration) const;
    virtual void MaintainHorizontalGroundVelocity();

    // --- forces ---
    void AddImpulse(const FVector& Impulse, bool bVelocityChange = false);
    void AddForce(const FVector& Force);
    // Replaces (or adds to) the velocity at the start of the next step and falls.
    void Launch(const FVector& LaunchVelocity) { PendingLaunchVelocity = LaunchVelocity; }
    virtual void ApplyAccumulatedForces(float DeltaTime);
    virtual bool HandlePendingLaunch();
    void ClearAccumulatedForces();
    FVector GetPendingImpulse() const { return PendingImpulseToApply; }
    FVector GetPendingForce() const { return PendingForceToApply; }

    // --- floor ---
    virtual void FindFloor(const FVector& CapsuleLocation, FFindFloorResult& OutFloorResult, bool bCanUseCachedLocation,
                           const FHitResult* DownwardSweepResult = nullptr);
    virtual void ComputeFloorDist(const FVector& CapsuleLocation, float LineDistance, float SweepDistance, FFindFloorResult& OutFloorResult,
                                  float SweepRadius, const FHitResult* DownwardSweepResult = nullptr) const;
    virtual bool IsWalkable(const FHitResult& Hit) const;
    // Whether the walking step, the step-up and the floor height adjustment take the floor as walkable (the floor's
    // own answer here).
    virtual bool IsFloorWalkableForMovement(const FFindFloorResult& Floor) const { return Floor.IsWalkableFloor(); }
    // Whether a step-up may end on the surface its down sweep hit (IsWalkable here).
    virtual bool IsStepSurfaceWalkable(const FHitResult& Hit) const { return IsWalkable(Hit); }
    virtual void AdjustFloorHeight();
    bool IsWithinEdgeTolerance(const FVector& CapsuleLocation, const FVector& TestImpactPoint, float CapsuleRadius) const;
    virtual bool IsValidLandingSpot(const FVector& CapsuleLocation, const FHitResult& Hit) const;
    virtual bool ShouldCheckForValidLandingSpot(float DeltaTime, const FVector& Delta, const FHitResult& Hit) const;
    // The floor's component, which carries the character when it moves.
    UPrimitiveComponent* GetMovementBase() const { return MovementBase.Get(); }
    virtual void SetBase(UPrimitiveComponent* NewBase);

    // --- collision routines ---
    bool ResolvePenetration(const FVector& Adjustment, const FHitResult& Hit, const FQuat& NewRotation) override;
    FVector GetPenetrationAdjustment(const FHitResult& Hit) const override;
    float SlideAlongSurface(const FVector& Delta, float Time, const FVector& Normal, FHitResult& Hit, bool bHandleImpact = false) override;
    void TwoWallAdjust(FVector& Delta, const FHitResult& Hit, const FVector& OldHitNormal) const override;
    FVector ComputeSlideVector(const FVector& Delta, float Time, const FVector& Normal, const FHitResult& Hit) const override;
    virtual bool StepUp(const FVector& GravDir, const FVector& Delta, const FHitResult& Hit, FStepDownResult* OutStepDownResult = nullptr);
    virtual bool CanStepUp(const FHitResult& Hit) const;
    virtual void MoveAlongFloor(const FVector& InVelocity, float DeltaSeconds, FStepDownResult* OutStepDownResult = nullptr);
    // The walking delta along a walkable ramp the capsule stands on.
    virtual FVector ComputeGroundMovementDelta(const FVector& Delta, const FHitResult& RampHit, bool bHitFromLineTrace) const;
    virtual bool CheckLedgeDirection(const FVector& OldLocation, const FVector& SideStep, const FVector& GravDir) const;
    virtual FVector GetLedgeMove(const FVector& OldLocation, const FVector& Delta, const FFindFloorResult& OldFloor) const;
    virtual bool CanWalkOffLedges() const;
    void HandleImpact(const FHitResult& Hit, float TimeSlice = 0.0f, const FVector& MoveDelta = FVector()) override;
    // Whether a walkable floor still lets the character fall (nothing here).
    virtual bool ShouldCatchAir(const FFindFloorResult& OldFloor, const FFindFloorResult& NewFloor) { return false; }
    virtual void HandleWalkingOffLedge(const FVector& PreviousFloorImpactNormal, const FVector& PreviousFloorContactNormal, const FVector& PreviousLocation,
                                       float TimeDelta);
    virtual bool CheckFall(const FFindFloorResult& OldFloor, const FHitResult& Hit, const FVector& Delta, const FVector& OldLocation, float RemainingTime,
                           float TimeTick, int32 Iterations, bool bMustJump);
    virtual void StartFalling(int32 Iterations, float RemainingTime, float TimeTick, const FVector& Delta, const FVector& SubLocation);
    virtual void ProcessLanded(const FHitResult& Hit, float RemainingTime, int32 Iterations);
    virtual void SetPostLandedPhysics(const FHitResult& Hit);
    virtual void PhysicsRotation(float DeltaTime);
    // Turns the updated component so that its up axis is the gravity's up (no sweep) under a custom gravity, and
    // back upright once the default gravity returns; nothing when it already stands so.
    void AlignUpdatedComponentToGravity();
    // How far PhysicsRotation may turn in DeltaTime about each axis (degrees; RotationRate, 360 for a negative rate).
    virtual FRotator GetDeltaRotation(float DeltaTime) const;
    virtual FRotator ComputeOrientToMovementRotation(const FRotator& CurrentRotation, float DeltaTime, FRotator& DeltaRotation) const;

    // --- jump and crouch ---
    virtual bool DoJump();
    virtual bool CanAttemptJump() const;
    // Shrinks the capsule to CrouchedHalfHeight keeping its bottom where it was.
    virtual void Crouch();
    // Grows it back; refused (and tried again next step while bWantsToCrouch is clear) when it would not fit.
    virtual void UnCrouch();
    virtual bool CanCrouchInCurrentState() const;

    // --- root motion ---
    bool HasAnimRootMotion() const { return RootMotionParams.bHasRootMotion; }
    // Starts a source; answers its id (never 0).
    // The path-following agent told of landings: an object that implements IPathFollowingAgentInterface (none by
    // default; an object that does not implement it is taken as none).
    void SetPathFollowingAgent(UObject* Agent) { PathFollowingAgent = Agent; }
    IPathFollowingAgentInterface* GetPathFollowingAgent() const { return dynamic_cast<IPathFollowingAgentInterface*>(PathFollowingAgent.Get()); }

    uint16 ApplyRootMotionSource(std::shared_ptr<FRootMotionSource> Source);
    void RemoveRootMotionSource(FName InstanceName);
    bool HasRootMotionSources() const { return !RootMotionSources.empty(); }

protected:
    void OnRegister() override;
    virtual void OnMovementModeChanged(EMovementMode PreviousMovementMode, uint8 PreviousCustomMode);
    // Before the move: crouch and jump requests of the character.
    virtual void UpdateCharacterStateBeforeMovement(float DeltaSeconds);
    virtual void UpdateCharacterStateAfterMovement(float DeltaSeconds) {}
    // What a kind of movement adds to the rest test: false when state of its own would still change the step.
    virtual bool CanRestThisStep() const { return true; }
    // A step the rest test skipped: what the kind of movement still does at a step's start.
    virtual void TakeRestingStep(float DeltaSeconds) {}
    // Whether this step may be skipped: see the rest test in the step.
    bool IsRestingThisStep();
    // A moving base carries the character by what it moved since the last step.
    virtual void UpdateBasedMovement();
    // Undoes a walking sub-step.
    void RevertMove(const FVector& OldLocation, UPrimitiveComponent* OldBase, const FFindFloorResult& OldFloor, bool bFailMove);
    virtual void NotifyJumpApex();
    // A held jump's force for the next TimeTick: answers how much of it the tick used (0 without one) and ends the
    // jump when it runs out.
    virtual float ConsumeJumpForceTime(float TimeTick);
    // Puts the updated component back where a failed move began (with Rotation too when given).
    virtual void PutUpdatedComponentBack(const FVector& Location, const FQuat* Rotation);
    // Root motion (animation, sources) as velocity for the step; answers whether it set one.
    bool ApplyRootMotionToVelocity(float DeltaTime);
    bool HasRootMotionVelocity() const { return HasAnimRootMotion() || bHasRootMotionSourceVelocity; }
    bool ApplyRequestedMove(float DeltaTime, float MaxAccel, float MaxSpeed, float Friction, float BrakingDeceleration, FVector& OutAcceleration,
                            float& OutRequestedSpeed);
    // On a pawn that is not a character (no capsule to collide with): it walks along its input at MaxWalkSpeed,
    // without collision, as pawns did before they became characters.
    void MovePlainPawn(float DeltaTime);
    // The agent properties' cylinder from the capsule.
    void UpdateNavAgent();
    // The capsule's scaled radius and half height (0 without a capsule).
    void GetCapsuleSize(float& OutRadius, float& OutHalfHeight) const;
    // Query parameters for the character's own sweeps: its owner ignored, the move-ignore lists honoured.
    FCollisionQueryParams MakeQueryParams(const char* TraceTag) const;
    FCollisionResponseParams MakeResponseParams() const;

    // A private movement that runs the step for this one: CopyStepStateTo gives it the state records and the
    // animation's root motion whole; TakeStepResultFrom takes back the walk and fall state its step wrote.
    void CopyStepStateTo(UCharacterMovementComponent& Step) const;
    void TakeStepResultFrom(const UCharacterMovementComponent& Step);

    ACharacter* CharacterOwner = nullptr;
    FVector PendingImpulseToApply;
    FVector PendingForceToApply;
    FVector PendingLaunchVelocity;
    std::vector<std::shared_ptr<FRootMotionSource>> RootMotionSources;
public:
    const std::vector<std::shared_ptr<FRootMotionSource>>& GetRootMotionSources() const { return RootMotionSources; }
protected:
    uint16 NextRootMotionSourceId = 1;

private:
    // Where the character stood at the start of its last steps at rest, and how many steps in a row started there.
    struct FRestKey
    {
        FVector Location;
        FQuat Rotation;
        const UPrimitiveComponent* Base = nullptr;
        FVector BaseLocation;
        FQuat BaseQuat;
        bool operator==(const FRestKey&) const = default;
    };
    FRestKey RestKey;
    int32 RestfulSteps = 0;
    TWeakObjectPtr<UObject> PathFollowingAgent;
    float WalkableFloorAngle = 44.765f;
    float WalkableFloorZ = 0.71f;
    // World up against gravity, and a vector's part along it and across it.
    FVector Up() const { return GetGravityDirection() * -1.0; }
    double UpPart(const FVector& V) const { return V.Dot(Up()); }
    FVector Planar(const FVector& V) const { return V - Up() * UpPart(V); }
};
