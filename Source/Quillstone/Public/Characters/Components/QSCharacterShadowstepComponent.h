#pragma once
// The shadowstep power's aim: while the player holds the power, a background step turns the camera's aim into
// a classified target (where the capsule arrives, on which surface, with which transition) and, when that target
// is not usable, searches sixteen fallback points around the aim point, time-sliced by a sweep budget.
//
// The step itself: on release the character dashes along a timeline to the target, passes through the characters on
// its path, lands with an end montage or hands itself to anti-gravity walking; in combat it snaps behind the locked
// enemy under slow motion.
//
//   Idle --StartShadowstep--> Transition --end montage matched--> EndMontage --end notify / blend-out--> Idle
//   Idle --whole path matches an end montage--> StartMontage --end notify--> EndMontage --> Idle
//   Idle --SnapBehind target--> TeleportTransition --teleport timer--> Idle
//   any running state --interrupted end (counter, outside cancel)--> Idle
//
// Threads: CaptureAimInputs copies everything the step reads of the owner, its camera, controller, ability system
// and powers on the game thread when a step is started. RunAimTask and ResumeAimStep run on a worker and hold the
// aim lock for their whole run, reading only that copy, the settings and the world's queries; the published
// fields are read by the game thread under the same lock. AimingState is atomic: the aim update reads it without
// the lock. End of play stops new launches and waits for the task in flight. Everything else is game thread.
#include "Abilities/GameplayEffectSpec.h"
#include "Camera/OstraCameraTypes.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Core/Tasks.h"
#include "Framework/ActorComponent.h"
#include "Framework/TimerManager.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"
#include "Traversal/OstraGeomProcessor.h"
#include "VantrelCombatTypes.h"

#include <array>
#include <atomic>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

class ACharacter;
class AQuillstoneCharacterBase;
class UAkAudioEvent;
class UAnimMontage;
class UCombatAction;
class UCombatComponentBase;
class UCurveFloat;
class UEnvQuery;
class UGameplayEffect;
class UNiagaraComponent;
class UNiagaraSystem;
class UOstraCameraMode;
class UOstraCharacterMovement;
class UQuillstoneTraversalMontageSet;
class UTimelineComponent;
struct FBranchingPointNotifyPayload;

QS_ENUM(EQuillstoneShadowstepTargetState, uint8, Undefined, Normal, SnapBehind, AntiGrav, CannotSnapBehind, OutOfReach, InvalidTarget, ForbiddenSurface)
QS_ENUM(EShadowstepTargetDebugContext, uint8, NoContext, ForbiddenSurface, AntiGravTransition, SnapToGround, NonTraversalVolume, TraversalHelperVolume,
        SqueezableGap, AntiGravNormalNotFound, InvalidFloor, Vines, BadCameraStart)
QS_ENUM(EShadowstepTargetResultContext, uint8, Invalid, DifferentSurface, Valid)
QS_ENUM(EQuillstoneShadowstepAimingState, uint8, Invalid, Busy, Ready, BusyBreak)
QS_ENUM(EQuillstoneShadowstepState, uint8, Idle, Transition, StartMontage, EndMontage, BlendOut, TeleportTransition)
QS_ENUM(EShadowstepTargetCrosshairPrompt, uint8, None, OutOfReach, OutOfStamina)
QS_ENUM(EShadowstepPrompt, uint8, NoPrompt, Aiming)
QS_ENUM(EShadowstepSource, uint8, ShadowstepAbility, Other)

// The camera mode pushed for a step and when it may leave: a step shorter than the blend-in plus the blend-out
// trigger gets no mode; the mode is released once the step has at most BlendOutTriggerTime seconds left.
struct FShadowstepCameraBlendSettings
{
    QS_STRUCT(FShadowstepCameraBlendSettings)
    TSubclassOf<UOstraCameraMode> CameraMode;
    float MinBlendInTime = 0.2f;
    float BlendOutTriggerTime = 0.0f;
};

// One evaluated aim candidate: where the player would arrive and whether that is allowed.
struct FShadowstepTargetCandidate
{
    EQuillstoneAntiGravTransitionType AntiGravTransition = EQuillstoneAntiGravTransitionType::NoTransition;
    // The kind of the target's surface.
    EQuillstoneAntiGravSurfaceType SurfaceType = EQuillstoneAntiGravSurfaceType::Ground;
    // Direction of the transition (used by the roof correction).
    FVector CornerDirection;
    // The targeting effect's offset from the landing point (roof correction only).
    FVector EffectOffset;
    // Ready once the evaluation recorded an outcome.
    EQuillstoneShadowstepAimingState AimingState = EQuillstoneShadowstepAimingState::Invalid;
    EQuillstoneShadowstepTargetState TargetState = EQuillstoneShadowstepTargetState::Undefined;
    EShadowstepTargetDebugContext DebugContext = EShadowstepTargetDebugContext::NoContext;
    // The player's up direction and where the targeting effect shows the capsule centre on arrival.
    FVector DisplayNormal;
    FVector EffectLocation;
    // An actor at whose location the capsule arrives (a combat target).
    TWeakObjectPtr<AActor> SnapBehindCharacter;
    // Arrival on walkable ground: the player stands upright.
    bool bHorizontalFacing = false;
    // The surface point and normal found for the candidate.
    FVector SurfaceLocation;
    FVector SurfaceNormal;
    // Where a wall or roof transition lands.
    FVector CornerPoint;
    FVector CornerNormal;
    // The final foot point and surface normal.
    FVector Location;
    FVector Normal;
};

// The working record of one aim step.
struct FShadowstepAimData
{
    static constexpr int32 NumFallbacks = 16;
    FShadowstepTargetCandidate Main;
    EShadowstepTargetResultContext BestFallbackContext = EShadowstepTargetResultContext::Invalid;
    float BestFallbackDistanceSq = 3.4028235e38f;
    int32 SliceStartSweepCount = 0;
    int32 LastFallbackIndex = -1;
    int32 FirstFallbackEntry = -1;
    std::array<EShadowstepTargetResultContext, NumFallbacks> FallbackStates{};
    std::array<FVector, NumFallbacks> FallbackPoints{};
    FShadowstepTargetCandidate BestFallback;
    int32 BestFallbackIndex = -1;
};

// What the aim step reads of the game, copied on the game thread when the step is started.
struct FShadowstepAimCapture
{
    UWorld* World = nullptr;
    FOstraGeomQuerySetup Query;
    float WalkableFloorZ = 0.71f;
    // The owner's root location (zero without one), the camera, and the control rotation.
    FVector OwnerLocation;
    FVector CameraLocation;
    FRotator ControlRotation;
    bool bExtendedAiming = false;
    double RootYaw = 0.0;
    double FollowCameraYaw = 0.0;
    bool bClawRideActive = false;
    // The capsule: unscaled size, world location, rotation, up and scale.
    float CapsuleRadius = 0.0f;
    float CapsuleHalfHeight = 0.0f;
    FVector CapsuleLocation;
    FQuat CapsuleRotation;
    FVector CapsuleUp = FVector::UpVector();
    FVector CapsuleScale = FVector(1.0);
    // Shadowstep ranges of the player's attributes: horizontal, up and down from the feet.
    float HorizontalRange = 0.0f;
    float RangeUp = 0.0f;
    float RangeDown = 0.0f;
    double WorldTime = 0.0;
    bool bAimingCameraModeKnown = false;
    float AimingCameraModeWeight = 0.0f;
    bool bInCombat = false;
    bool bCanActivateAntiGrav = false;
    const UQSCharacterAntiGravComponent* AntiGrav = nullptr;

    float ScaledRadius() const { return CapsuleRadius * float(std::min(CapsuleScale.X, CapsuleScale.Y)); }
    float ScaledHalfHeight() const { return CapsuleHalfHeight * float(CapsuleScale.Z); }
};

// The aim step's working state: the aim line, the sweeps and shapes of the search, the search's record and the copy
// of the game it reads. The worker owns it while a task runs (under the aim lock); the game thread between tasks.
struct FShadowstepAimWork
{
    FVector AimStart;
    FVector AimEnd;
    // World time at which the current aiming began.
    double AimStartTime = 0.0;
    FOstraGeomProcessor AimTraceSet;
    FCollisionShape CapsuleShape;
    FCollisionShape AimProbeShape;
    FQuat AimProbeRotation;
    FShadowstepAimData AimData;
    FShadowstepAimCapture AimCapture;
};

// What the aim step publishes for the game thread, written and read under the aim lock.
struct FShadowstepPublishedAim
{
    FShadowstepTargetCandidate CurrentTarget;
    std::array<EShadowstepTargetResultContext, FShadowstepAimData::NumFallbacks> FallbackStates{};
    std::array<FVector, FShadowstepAimData::NumFallbacks> FallbackPoints{};
    // The best fallback the game may take when the current target is unusable (-1: none).
    FShadowstepTargetCandidate PossibleTarget;
    int32 PossibleTargetIndex = -1;
};

// The running step's path: from where it began to its destination, with the pose it last put the owner in. Alpha
// is the timeline's position along it (0 at the start, 1 at the destination).
struct FShadowstepPath
{
    FVector StartLocation;
    FVector EndLocation;
    FRotator StartRotation;
    FRotator EndRotation;
    FVector LastLocation;
    FRotator LastRotation;
    float Alpha = 0.0f;

    // The path begins at the owner's pose and ends at the destination.
    void Begin(const FVector& Location, const FRotator& Rotation, const FVector& Destination, const FRotator& Facing);
    FVector LocationAt(double A) const;
    // The shortest turn from the start's rotation to the end's.
    FRotator RotationAt(double A) const;
    // Where along the path an end montage that stops StopShort units before the destination begins; none for a
    // negative StopShort or a path of no length.
    std::optional<double> AlphaStoppingShort(float StopShort) const;
};

// What the running step carries from its start: its target and surface, how fast it plays, the velocities around it
// and its loose tag.
struct FShadowstepStepState
{
    // The target the step goes to (copied at its start).
    FShadowstepTargetCandidate StepTarget;
    bool bStartingFromAim = false;
    // The timeline's play rate (1 where the rate given was not a positive number).
    float StepPlayRate = 1.0f;
    // The owner's velocity along the path, and the movement's velocity before the step.
    FVector StepVelocity;
    FVector VelocityBeforeStep;
    FOstraGeomRecordView SurfaceSnapshot;
    FVector TargetNormal = FVector::UpVector();
    // The loose tag chosen for the target, and whether this step added it.
    FGameplayTag StepTag;
    bool bStepTagAdded = false;
};

// The camera modes a step and the aiming push, and when the step's mode leaves.
struct FShadowstepCameraState
{
    FOstraCameraModeHandle CameraModeHandle;
    // The follow camera's aiming mode.
    FOstraCameraModeHandle AimingCameraModeHandle;
    // The step's mode is released once the step has at most this many seconds left.
    float BlendOutTriggerTime = 0.0f;
    bool bCameraIsSnapBehind = false;
};

// The montage the step plays and the events it listens to while it plays.
struct FShadowstepMontageWatch
{
    UAnimMontage* TransitionMontage = nullptr;
    TWeakObjectPtr<UAnimMontage> StepMontage;
    int32 MontageInstanceId = -1;
    bool bMontageEventsBound = false;
    FDelegateHandle NotifyBeginHandle;
    FDelegateHandle BlendingOutHandle;
};

// The characters on the step's path and what passing them gives back.
struct FShadowstepPassThrough
{
    // Queued responses of the characters on the path, nearest first.
    std::vector<FAttackData> CharacterResponses;
    // Refunds still allowed this step, and the refund effect to apply.
    int32 RefundsLeft = 0;
    FGameplayEffectSpecHandle RefundSpec;
};

// The step's timers: the combat teleport, the owner's visibility, the slow motion and the retrigger check.
struct FShadowstepTimers
{
    FTimerHandle TeleportTimer;
    FTimerHandle VisibilityTimer;
    FTimerHandle SlowdownTimer;
    FTimerHandle RetriggerTimer;
    bool bSlowdownActive = false;
};

// What the shadowstep tells its listeners, and the one answer it asks of them. Subscribers bind through the
// component's GetEvents(). Not copyable: a copy would carry the subscriptions to another character.
struct FShadowstepEvents
{
    FShadowstepEvents() = default;
    FShadowstepEvents(const FShadowstepEvents&) = delete;
    FShadowstepEvents& operator=(const FShadowstepEvents&) = delete;

    // Whether a step may be attempted now, as the aim judges it (each new aiming state).
    TMulticastDelegate<void(EQuillstoneShadowstepAimingState)> OnShadowstepAttemptPossible;
    // A step started towards its end location and rotation.
    TMulticastDelegate<void(const FVector&, const FRotator&)> OnShadowstepStarted;
    TMulticastDelegate<void(bool bWasInterrupted)> OnShadowstepEnded;
    // The aim's shown target changed: its state, the effect's location, the surface normal, the character aimed at
    // (or none) and the aiming state.
    TMulticastDelegate<void(EQuillstoneShadowstepTargetState, const FVector&, const FVector&, AQuillstoneCharacterBase*, EQuillstoneShadowstepAimingState)>
        OnShadowstepTargetStateChanged;
    TMulticastDelegate<void()> OnRequestUpdateShadowstepTargetEnded;
    // When bound, replaces the landing warp target.
    TDelegate<FTransform()> OnShadowstepWarpTargetOverride;
};

class UQSCharacterShadowstepComponent : public UActorComponent
{
    QS_CLASS(UQSCharacterShadowstepComponent, UActorComponent)
public:
    // What the step announces; subscribers bind here.
    FShadowstepEvents& GetEvents() { return ShadowstepEvents; }
    const FShadowstepEvents& GetEvents() const { return ShadowstepEvents; }
    UQSCharacterShadowstepComponent();
    ~UQSCharacterShadowstepComponent() override;

    void BeginPlay() override;
    // Stops new aim tasks and waits for the one in flight, ends a running step, clears the timers.
    void EndPlay(EEndPlayReason Reason) override;
    // Base, timeline, aim update, crosshair prompt, cancel prompt. On only while aiming or while a step runs.
    void TickComponent(float DeltaTime, ELevelTick TickType) override;

    // --- aiming (game thread) ---
    void SetAimingEnabled(bool bInAimingEnabled);
    bool GetAimingEnabled() const { return bAimingEnabled; }
    EQuillstoneShadowstepAimingState GetAimingState() const { return AimingState.load(); }
    EQuillstoneShadowstepState GetShadowstepState() const { return ShadowstepState; }
    EQuillstoneShadowstepTargetState GetShadowstepTargetState() const;
    // The owner's range attributes (0 when it holds none).
    float GetShadowstepHorizontalRange() const { return ReadRanges()[0]; }
    float GetShadowstepVerticalRangeUp() const { return ReadRanges()[1]; }
    float GetShadowstepVerticalRangeDown() const { return ReadRanges()[2]; }
    // The timeline's position over its length (0 without a length).
    float GetShadowstepProgress() const;
    bool HasValidShadowstepTarget() const;
    // Whether a step began less than InSeconds ago; never before the first step.
    bool HasBeenTriggeredRecently(float InSeconds) const;
    // Answers OnShadowstepAttemptPossible now, or once the running aim task has ended.
    void AttemptShadowstep();
    // Checks on the next frame whether the held shadowstep input should start the ability again.
    void ConditionalTryRetrigger();
    // Copies of the current target, taken under the lock.
    FShadowstepTargetCandidate GetCurrentTarget() const;

    // --- the step (game thread) ---
    // False without a valid target; otherwise the step starts and true.
    bool StartShadowstep(UNiagaraComponent* ShadowstepFX, UAnimMontage* ShadowstepMontage, const FGameplayTagContainer& AbilitiesToCancel);
    // The transition service of the powers: moves the owner to Destination along the timeline (or a montage).
    virtual bool StartPowerTransition(bool bCancelRunningAbility, UNiagaraComponent* FX, UAnimMontage* Montage, const FVector& Destination,
                              const FRotator& Facing, const FOstraGeomRecordView& Surface, const FVector& SurfaceNormal, float PlayRate,
                              bool bHandOverToAntiGravity, FGameplayTag InStepTag);
    // A step of the transition service runs (the powers' own transitions and the shadowstep alike). The step's state
    // is every component's answer; it is virtual only so a test can hold a transition open without playing one.
    virtual bool IsInPowerTransition() const { return ShadowstepState != EQuillstoneShadowstepState::Idle; }
    // The timeline's update with the movement curve's value.
    void ProgressShadowstep(float Time);
    void EndShadowstep(bool bWasInterrupted, bool bTeleportToTargetLocation);
    void OnMontageNotifyBegin(FName NotifyName, const FBranchingPointNotifyPayload& Payload);
    void OnMontageBlendingOut(UAnimMontage* Montage, bool bInterrupted);
    // The rotation of the owner capsule's up vector for the anti-gravity visuals: pitch from world up, yaw of the
    // horizontal axis it turns about, roll 0.
    FRotator GetRotationFromCapsuleUp() const;
    UTimelineComponent* GetStepTimeline() const { return StepTimeline; }
    // The step's records, read-only: its path, its camera modes, its montage and the characters on its path.
    const FShadowstepPath& GetStepPath() const { return StepPath; }
    const FShadowstepStepState& GetRunningStep() const { return RunningStep; }
    const FShadowstepCameraState& GetCameraState() const { return CameraState; }
    const FShadowstepMontageWatch& GetMontageWatch() const { return MontageWatch; }
    const FShadowstepPassThrough& GetPassThrough() const { return PassThrough; }
    // The aim step's working state; read it only while no aim task runs.
    const FShadowstepAimWork& GetAimWork() const { return AimWork; }
    // A copy of what the aim step published, taken under the lock.
    FShadowstepPublishedAim GetPublishedAim() const;
    // The step's loose tag chosen for the target (none when no rule gives one).
    FGameplayTag ChooseStepTag(const FShadowstepTargetCandidate& Target) const;

    // --- the aim update and its tasks ---
    // One frame of aiming: the displayed effect, then at most one task launched or the combat query started.
    void UpdateAim(float DeltaTime);
    // Copies what the next step reads; call before starting RunAimTask or ResumeAimStep.
    void CaptureAimInputs();
    // Publishes the best fallback when the current target is unusable and the fallback is valid.
    void ConditionalUpdateWithPossibleTarget();
    bool IsUsingFallbackTarget() const;
    bool IsTargetingEffectShownNow() const;

    // --- the step (worker) ---
    void RunAimTask();
    void ResumeAimStep();
    void UpdateAimInput();
    void RunAimStep();

    // --- the evaluation of one candidate (inside the step, under the aim lock) ---
    void EvaluateTargetCandidate(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom, const UQSCharacterAntiGravComponent* AntiGrav, int32 Index);
    float GetGroundSnappingDistance() const;
    float GetRoofSnappingDistance() const;
    void ApplyRoofSnappingCorrection(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom, const FVector& Point, const FVector& Normal,
                                     const FVector& Direction) const;
    bool IsTargetInRange(const FVector& Location) const;
    FVector ClampToShadowstepRange(const FVector& Location) const;
    FVector GetShadowstepFeetLocation() const;
    bool ValidateAimStart();
    bool ShouldSearchFallbacks(EQuillstoneShadowstepTargetState State) const;
    bool IsTargetingEffectShown() const;
    void PrepareFallbackSweeps();
    bool EvaluateFallbacks(int32 FirstIndex);
    void EvaluateFallback(int32 Index);
    void PublishAimResults();
    void PublishTarget(const FShadowstepTargetCandidate& Result);
    // The combat target: SnapBehind at the location behind the actor, or CannotSnapBehind at the actor's feet (the
    // owner's without an actor). Takes the lock.
    void PublishFixedTarget(bool bSnapBehind, const FVector& Location, AActor* Actor);
    // Starts the combat query for the spot behind the combat target; false when it cannot start.
    bool RequestSnapBehindLocation();
    // The query's answer (game thread, a later frame): the spot lowered onto the ground, or the failure.
    void OnSnapBehindQueryFinished(bool bSuccess, const FVector& Location);
    // The sphere of AttackRadius swept along the path on the characters' channel, the owner ignored.
    void SweepAttackPath(const FVector& From, const FVector& To, std::vector<FHitResult>& OutHits) const;
    static bool IsValidTarget(const FShadowstepTargetCandidate& Result);
    // A fallback's outcome against the main target: valid on the same surface (kind and, off the ground, a normal
    // within about 5 degrees), valid on another surface, or invalid.
    static EShadowstepTargetResultContext ClassifyFallback(const FShadowstepTargetCandidate& Main, const FShadowstepTargetCandidate& Fallback);
    // Whether a fallback replaces the best so far: the same surface beats another, then the nearer wins; on
    // equal distances the earlier stays.
    static bool IsBetterFallback(EShadowstepTargetResultContext Context, float DistanceSq, EShadowstepTargetResultContext BestContext, float BestDistanceSq);

    // --- combat timing: the console values, clamped, read at each use ---
    static float GetCombatTeleportDelay();
    static float GetCombatTimeDilation();
    static float GetCombatTimeDilationLinger();
    static float GetCombatCameraLingerTime();
    static float GetCombatCutTime();

    // --- settings ---
    FShadowstepCameraBlendSettings DefaultCameraSettings;
    FShadowstepCameraBlendSettings SnapBehindCameraSettings;
    UNiagaraSystem* DefaultShadowstepFX = nullptr;
    UNiagaraSystem* CombatShadowstepStartBurstFX = nullptr;
    UNiagaraSystem* CombatShadowstepEndBurstFX = nullptr;
    UAnimMontage* DefaultShadowstepMontage = nullptr;
    // The landing montages, chosen by their conditions on the distance left.
    UQuillstoneTraversalMontageSet* EndMontages = nullptr;
    // What a step costs in stamina in combat and out of it.
    UCombatAction* CombatAction = nullptr;
    UCombatAction* OutOfCombatAction = nullptr;
    // Metres per second of the step; a step never plays faster than its authored curve.
    float ShadowstepVelocityMps = 2.5f;
    // How far below a missed aim the ground may be to snap to (cm); the console override counts above 0.
    float GroundSnappingDistance = 150.0f;
    // How far a roof may lie behind a wall's top (cm); the console override counts above 0.
    float RoofCornerDistance = 100.0f;
    // Not read by the search; kept for content (cm).
    float LedgeMaxStickOutDistance = 120.0f;
    float SnappingBehindDistance = 75.0f;
    FOstraGeomFloorTestFlags RoofCornerTestFlags{true, true};
    FOstraGeomFloorTestFlags AimTestFlags{true, true};
    ECollisionChannel AimSearchChannel = ECollisionChannel::ECC_GameTraceChannel14;
    ECollisionChannel AimCollisionChannel = ECollisionChannel::ECC_Visibility;
    // Radius (cm) of the sphere that finds the characters on the step's path.
    float AttackRadius = 80.0f;
    // Applied to the owner for each character passed that does not defend, at most MaxRefunds times a step.
    TSubclassOf<UGameplayEffect> RefundEffectClass;
    int32 MaxRefunds = 3;
    // Share of the camera-to-body yaw difference the extended aim takes off the aim yaw.
    float ShadowstepAimOffsetMultiplier = 0.4f;
    UEnvQuery* CombatSnapBehindQuery = nullptr;
    // Set while the scout tower's step carries the player down from a tower.
    bool bLeavingTower = false;
    // The step's alpha over the timeline.
    UCurveFloat* MovementCurve = nullptr;
    UCombatAction* AttackAction = nullptr;
    UCombatAction* CounterAction = nullptr;
    UAkAudioEvent* StartSoundEvent = nullptr;
    UAkAudioEvent* StopSoundEvent = nullptr;
    TSubclassOf<UGameplayEffect> EffectAfterTeleportTransition;

    // Pops the aiming mode this component pushed, then, when enabling, pushes the selector's mode for the owner's
    // gameplay tags; so enabling twice leaves one aiming mode.
    void UpdateAimingCameraMode(bool bEnable, const FOstraCameraModeSelector& AimingCameraModes);

protected:
    // The aim step's state (see the thread contract above); a test subclass may stage it.
    FShadowstepAimWork AimWork;
    // Published by the tasks under the lock.
    FShadowstepPublishedAim Published;
    // Written by the tasks under the lock, read by the aim update without it.
    std::atomic<EQuillstoneShadowstepAimingState> AimingState{EQuillstoneShadowstepAimingState::Invalid};
    mutable std::mutex AimLock;

    // The three shadowstep ranges of the owner's attributes (0 when it holds none). Game thread.
    virtual void ReadShadowstepRanges(float& OutHorizontal, float& OutUp, float& OutDown) const;
    // The follow camera's weight of the aiming mode; false when it does not know the mode. Game thread.
    virtual bool GetAimingCameraModeWeight(float& OutWeight) const;
    // Launches one aim task (search or continuation) on a worker; tests may run it elsewhere.
    virtual void LaunchAimTask(bool bContinuation);
    // The HUD of a locally controlled owner's player controller, or null.
    virtual class AQuillstoneHUDBase* GetOwnerHUD() const;
    // Whether the shadowstep ability of the owner's ability system could not pay its cost now.
    virtual bool IsShadowstepCostUnpayable() const;
    // The player combat component's combat target (a character), or null.
    virtual ACharacter* GetCombatTarget() const;
    // Hides or shows the owner and makes it invincible with it.
    virtual void SetOwnerInvisibility(bool bInvisible);
    // Restarts the player combat component's aim counter before each new aim search.
    virtual void ResetCombatAimCounter();
    // Whether the owner holds the shadowstep's input: "Player.Input.AbilitySlot1" among its ability system's tags,
    // which the input keeps while held.
    virtual bool IsShadowstepInputHeld() const;
    // Called on the worker around each aim task (debugging and tests).
    virtual void BeginAimTaskDebug() {}
    virtual void EndAimTaskDebug() {}

private:
    // The capsule's centre above the landing point along the normal, in the owner's scale.
    float CapsuleLift() const { return AimWork.AimCapture.ScaledHalfHeight() - AimWork.AimCapture.ScaledRadius(); }
    void FinalizeArrival(FShadowstepTargetCandidate& Result) const;
    void SetTargetFailure(FShadowstepTargetCandidate& Result, EQuillstoneShadowstepTargetState State, EShadowstepTargetDebugContext Context,
                          const FVector& Location, const FVector& Normal) const;
    bool EvaluateTraversalHelperVolumeTarget(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom, int32 Index);
    bool EvaluateGroundTarget(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom, const UQSCharacterAntiGravComponent& AntiGrav, int32 Index,
                              const FVector& RawNormal);
    void EvaluateSurfaceTransitionTarget(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom, const UQSCharacterAntiGravComponent& AntiGrav,
                                         int32 Index);
    bool SnapTargetToGround(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom, const UQSCharacterAntiGravComponent& AntiGrav, int32 Index);
    void ValidateArrivalSpace(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom);
    void PublishFixedTargetLocked(bool bSnapBehind, const FVector& Location, AActor* Actor);
    void ResetAimTraceSet();
    bool EvaluateFallbacksAndPublish(int32 FirstIndex);
    void WaitForAimTask();

    // The step's parts.
    std::array<float, 3> ReadRanges() const;
    void RefreshTick();
    void ConfigureTimeline();
    void UpdateCrosshairPrompt();
    void UpdateCancelPrompt();
    float OwnerCapsuleLift() const;
    UAnimMontage* FindEndMontage(float StopDistance, float PreviousStopDistance, float* OutStopShort) const;
    void PlayStepMontage(UAnimMontage* Montage);
    void UnbindMontageEvents();
    void SetStepCollisionOverlap(bool bOverlap, bool bWithChannel18);
    void PushStepCamera();
    void UpdateStepCamera();
    void PlanCharacterResponses();
    // Applies the responses of the characters passed between the two locations; true when one countered the step.
    bool PassThroughCharacters(const FVector& From, const FVector& To);
    void StartCombatShadowstep();
    void OnCombatTeleport();
    void HandOverLanding();
    void RemoveStepTag();
    void FinishStepFX();
    void OnTimelineFinished();
    void CheckRetrigger();
    void SetMovementMode(uint8 Mode);

    TWeakObjectPtr<AQuillstoneCharacterBase> OwnerCharacter;
    TWeakObjectPtr<UOstraCharacterMovement> OwnerMovement;
    TWeakObjectPtr<UAbilitySystemComponent> OwnerAbilitySystem;
    TWeakObjectPtr<UNiagaraComponent> ShadowstepFXComponent;
    UTimelineComponent* StepTimeline = nullptr;
    FShadowstepStepState RunningStep;
    FShadowstepPath StepPath;
    FShadowstepCameraState CameraState;
    FShadowstepMontageWatch MontageWatch;
    FShadowstepPassThrough PassThrough;
    FShadowstepTimers StepTimers;
    // The effect location the targeting effect shows (game thread).
    FVector DisplayedEffectLocation;
    bool bAimingEnabled = false;
    bool bAttemptPending = false;
    EShadowstepTargetCrosshairPrompt CrosshairPrompt = EShadowstepTargetCrosshairPrompt::None;
    bool bCancelPromptShown = false;
    EQuillstoneShadowstepState ShadowstepState = EQuillstoneShadowstepState::Idle;
    // Before the first step nothing counts as recent.
    double LastTriggerTime = std::numeric_limits<double>::lowest();
    FName StringTableId;
    // The aim task in flight and whether end of play forbids new ones.
    FTaskHandle AimTask;
    std::atomic<bool> bAimTaskInFlight{false};
    bool bStopAimLaunches = false;
    int32 SnapBehindRequestId = -1;
    TWeakObjectPtr<ACharacter> SnapBehindEnemy;
    FShadowstepEvents ShadowstepEvents;
};

// Whether the normal is walkable ground by the floor cosine of the processor (the owner's movement).
bool IsWalkableNormal(const FOstraGeomProcessor& Geom, const FVector& Normal);
// The ground below the point within the distance, found with the shape; the location and normal on success.
bool FindGroundBelow(FOstraGeomProcessor& Geom, const FCollisionShape& Shape, const FQuat& Rotation, const FVector& Point, float Distance,
                     FVector& OutLocation, FVector& OutNormal);
