#pragma once
// The claw ride: the vampire digs its claws into a wall and slides down it, steering sideways, braking or letting
// go. A ride starts from a ledge the player looks down from, from walking or falling off a ledge, or from
// anti-gravity walking; it ends by landing, climbing up, jumping away, switching to anti-gravity, dropping, or when
// it is cancelled. Starts and ends are montages with a timeline beside each that reports the transition's end.
//
// States (the busy ones each have one background task in flight):
//   Undefined/ClawRidePossible --OnFallingFromLedge--> FallingFromLedge --tick--> FallingFromLedgeBusy
//       --search--> StartFromLedgeFalling --tick--> ClawRideStartTransition --TransitionEnd--> Ready
//   Undefined/ClawRidePossible --tick, start pending--> ClawRideStartBusy --search--> ClawRidePossible | Undefined
//   ClawRidePossible --RequestClawRide--> ClawRideStartTransition;  pending, no ride --> DropTransition --> Undefined
//   Ready --tick--> Busy --wall update--> Ready | Landing | Exiting;  Landing --tick--> LandTransition
//   Ready --jump--> JumpAwayTransition;  Ready --climb--> ClimbTransition;  --anti-grav--> AntiGravPossible
//       --tick--> ToAntiGravTransition;  end transitions --TransitionEnd--> Undefined;  Exiting --tick--> Undefined
//
// Threads: the game thread (tick, inputs, montage and timeline handlers, the traversal layer's ledge hand-over)
// and at most one background task (the start search or the wall update) share the state under Lock. A task reads
// only the copy of the owner made on the game thread before its launch, the world's queries, and the anti-gravity
// component's settings and lock-free tests; it takes no other lock. End of play stops launches and waits for the
// task in flight. Code outside the lock reads PublishedRideState.
#include "Core/Delegate.h"
#include "Core/Tasks.h"
#include "Framework/ActorComponent.h"
#include "Object/SubclassOf.h"
#include "Traversal/OstraGeomProcessor.h"

#include <atomic>
#include <mutex>
#include <vector>

class ACharacter;
class AQuillstoneHUDBase;
class UAnimInstance;
class UAnimMontage;
class UAkAudioEvent;
class UCurveFloat;
class UFeedbackBehavior;
class UNiagaraComponent;
class UNiagaraSystem;
class UOstraLocomotionMontageSet;
class UQSCharacterAntiGravComponent;
class UQuillstoneTraversalConditionSet;
class UTimelineComponent;
struct FBranchingPointNotifyPayload;
struct FQuillstoneLedgeHit;
enum class EDayPhase : uint8;

QS_ENUM(EQuillstoneClawRideState, uint8, Undefined, Ready, Busy, Exiting, Landing, FallingFromLedge, FallingFromLedgeBusy, StartFromLedgeFalling,
        LedgeStartTransition, AntiGravPossible, ToAntiGravTransition, LandTransition, ClimbTransition, DropTransition, JumpAwayTransition,
        ClawRidePossible, ClawRideStartBusy, ClawRideStartTransition)
QS_ENUM(EClawRidePromptState, uint8, NoPrompt, WantsLLD, WantsLLDNoClawRide, LLDInProgress, LLDInProgressNoClawRide, NotMoving, ClimbUp,
        NotMovingAndClimbUp, AntiGrav, NotMovingAndAntiGrav)

// What the background tasks read of the owner, copied on the game thread before each launch.
struct FClawRideProbeCapture
{
    UWorld* World = nullptr;
    FOstraGeomQuerySetup Query;
    float WalkableFloorZ = 0.71f;
    // The capsule scaled: radius and half height.
    FCollisionShape Capsule;
    FVector CapsuleCenter;
    FVector CapsuleUp = FVector::UpVector();
    FVector CapsuleForward = FVector(1, 0, 0);
    FVector Velocity;
    bool bForceEndTag = false;
    // The mod volumes among the actors overlapping the owner, in overlap order.
    std::vector<TWeakObjectPtr<AActor>> OverlappingActors;
    // The owner's anti-gravity settings (defaults when it has no component).
    float AntiGravMaxSlopeHeight = 70.0f;
    float FloorRadius = 50.0f;
    float LedgeProbeRadius = 15.0f;
    const UQSCharacterAntiGravComponent* AntiGrav = nullptr;
    // The traversal component's ledge-wall settings (defaults without one).
    float LedgeTestRange = 30.0f;
    float LedgeSlopeHeight = 350.0f;
    float LedgeSlopeAngle = 65.0f;
};

// How fast a ride slides: the seconds from speed 0 to full and back, and the speeds at full (cm/s).
struct FClawRideSlideSpeeds
{
    float TimeToAccelerate = 20.0f;
    float TimeToDecelerate = 20.0f;
    float MaxDownwardsSpeed = 850.0f;
    float MaxSidewaysMovementSpeed = 350.0f;
};

// The wall the ride slides on and the ride's motion over it. Under Lock: the wall update writes the wall, the game
// thread's ride step the motion.
struct FClawRideWall
{
    // The ride input in the wall frame: x across, y along the slide.
    FVector RideInput;
    // From 0 (held on the wall) to 1 (full speed).
    float SpeedFactor = 0.0f;
    FVector RideVelocity;
    // Capsule centre on the wall, the slide down the wall, and the wall point and normal behind it.
    FVector RidePoint;
    FVector SlideDirection = FVector(0, 0, -1);
    FVector WallPoint;
    FVector WallNormal = FVector(-1, 0, 0);
    FOstraGeomRecordView WallHit;
    FHitResult LedgeHit;
    FHitResult RideHitResult;
    FHitResult GroundHitResult;
    // The first landing test of the ride ran; later ones succeed only while the input is held.
    bool bGroundTestDone = false;
    bool bStartedUpright = false;

    // The wall's across direction: the normal crossed with the slide (zero on a degenerate wall).
    FVector Across() const;
    // One frame of sliding: the pending input in the wall frame, the speed factor towards full while the ride input
    // is held (towards 0 otherwise, within 0 and 1), the velocity it gives and the ride point moved by it.
    void Slide(const FVector& PendingInput, bool bRideHeld, float DeltaTime, const FClawRideSlideSpeeds& Speeds);
};

// Whether a ride may start, and a start asked for. Under Lock.
struct FClawRideAvailability
{
    // Riding, or the claw-ride ability can be activated.
    bool bAvailable = false;
    bool bBlockedFromLedge = false;
    // Mirrors the loose tag "Traversal.CanStart.ClawRide".
    bool bCanStartClawRide = false;
    bool bInstantStartRequested = false;
};

// The transition montage that plays and what it listens to and places. Game thread.
struct FClawRideMontageWatch
{
    UAnimMontage* TransitionMontage = nullptr;
    int32 MontageInstanceId = -1;
    TWeakObjectPtr<UAnimInstance> BoundAnimInstance;
    FDelegateHandle NotifyHandle;
    FDelegateHandle BlendedInHandle;
    FName PlacedWarpTarget;
    // The drop montage's own warp targets (its traversal metadata), removed with PlacedWarpTarget.
    std::vector<FName> MontageWarpTargets;
    // The running transition has a target place (TransitionTargetTransform).
    bool bTransitionTargetSet = false;
};

// What the ride shows and feels like: the prompt, the slide's particles and pad feedback, the linked layers, the
// capsule's ride responses and the phase of day. Game thread.
struct FClawRideFeedback
{
    EClawRidePromptState PromptState = EClawRidePromptState::NoPrompt;
    UNiagaraComponent* SlideParticlesComponent = nullptr;
    bool bSlideFeedbackOn = false;
    int32 LinkedLayersHandle = -1;
    bool bCapsuleOverlapSet = false;
    bool bNightPhase = false;
    FName StringTableId;
};

// What the claw ride tells its listeners. Subscribers bind through the component's GetEvents(). Not copyable: a copy
// would carry the subscriptions to another character.
struct FClawRideEvents
{
    FClawRideEvents() = default;
    FClawRideEvents(const FClawRideEvents&) = delete;
    FClawRideEvents& operator=(const FClawRideEvents&) = delete;

    // Broadcast at the end of every transition: (bWasInterrupted, bIsClawRiding).
    TMulticastDelegate<void(bool, bool)> OnTransitionEnd;
};

class UQSCharacterClawRideComponent : public UActorComponent
{
    QS_CLASS(UQSCharacterClawRideComponent, UActorComponent)
public:
    // What the ride announces; subscribers bind here.
    FClawRideEvents& GetEvents() { return ClawRideEvents; }
    const FClawRideEvents& GetEvents() const { return ClawRideEvents; }
    UQSCharacterClawRideComponent();
    ~UQSCharacterClawRideComponent() override;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // --- entry points ---
    // The ride's per-frame update, run by the player movement's tick before the movement.
    void UpdateClawRide(float DeltaTime);
    // The player traversal's ledge stop hands over each ledge hit of the frame, then whether it chose one, and which.
    void OnLedgeHit(const FQuillstoneLedgeHit& Hit);
    void OnLedgeStop(bool bFound, const FQuillstoneLedgeHit& Hit);
    // The owner walked off a ledge and the claw-ride ability could start.
    void OnFallingFromLedge();
    // Starts a ride (true) from a pending ledge start, or drops off the ledge (false) when a ride is impossible.
    bool RequestClawRide();
    // Starts a ride on the wall that anti-gravity walking leaves.
    virtual void StartFromAntiGrav(const FVector& SurfacePoint, const FVector& SurfaceNormal);
    void OnClawRideInput(bool bValue);
    void OnJumpInput(bool bValue);
    // Climbs up when a ledge top is in reach (true); else marks the switch to anti-gravity when it is possible.
    bool OnAntiGravInput(bool bValue);
    void OnHitReceived(AActor* Instigator);
    // The ride ends at the next update unless it is idle or already ending in a transition.
    void ExitClawRideGracefully();
    bool IsInRideTransition() const;
    EQuillstoneClawRideState GetClawRideState() const { return State; }
    // The ride's records, read-only. Under Lock for a caller that may race a task.
    const FClawRideWall& GetWall() const { return Wall; }
    const FClawRideAvailability& GetAvailability() const { return Availability; }
    const FClawRideMontageWatch& GetMontageWatch() const { return MontageWatch; }
    const FClawRideFeedback& GetFeedback() const { return Feedback; }
    // The searches' sweeps of the last background step (read while none runs).
    const FOstraGeomProcessor& GetGeom() const { return Geom; }
    // The ride input is held.
    bool IsRideInputHeld() const { return bShouldRide; }
    // The last wall update found that anti-gravity could start here.
    bool IsAntiGravPossibleHere() const { return bAntiGravPossible; }
    const FTransform& GetTransitionStartTransform() const { return TransitionStartTransform; }
    const FTransform& GetTransitionTargetTransform() const { return TransitionTargetTransform; }
    UTimelineComponent* GetTransitionTimeline() const { return TransitionTimeline; }
    EQuillstoneClawRideState GetPublishedRideState() const { return PublishedRideState.load(); }
    bool GetIsClawRiding() const { return State == EQuillstoneClawRideState::Ready; }
    bool IsLedgeLookingDownAllowed() const;
    bool GetBestDirectionFromLedge(FVector& OutBestDirection) const;
    FVector GetRidePoint() const;
    FVector GetWallNormal() const;
    EClawRidePromptState GetPromptState() const { return Feedback.PromptState; }

    // --- background steps (under Lock; the tests call them on workers) ---
    // Game thread: copies the owner's capsule, movement, tags and overlaps for the next step.
    void PrepareProbeStep();
    // Looks for the wall and the ledge top of a start; ends in StartFromLedgeFalling, ClawRidePossible or Undefined.
    void SearchRideStart();
    // One wall update: decides Ready, Landing or Exiting, and whether anti-gravity could start here.
    void UpdateRideWall();
    void ProbeRide(const FCollisionShape& Capsule);
    bool TestLanding(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FVector& Location, const FVector& Normal, const FVector& Direction);
    bool TestAntiGravPossible(const FCollisionShape& Capsule);
    bool IsInsideForceEndVolume() const;
    // A background step is in flight.
    bool IsTaskInFlight() const { return RideTask.IsValid() && !RideTask.IsCompleted(); }


    // --- settings ---
    UCurveFloat* TimelineCurve = nullptr;
    // Ends a running ride at once (a shadowstep takes the character over).
    virtual void EndClawRide();

    // Distance of the ledge checks from the wall (cm).
    float LedgeCheckDistance = 100.0f;
    // Scales the ledge hit handed over by the traversal layer; 0 or less disables starting from a ledge while walking.
    float ClawRideCornerDistance = 250.0f;
    UQuillstoneTraversalConditionSet* ClawRideInstantStartCondition = nullptr;
    UQuillstoneTraversalConditionSet* CanClawRideOnLedgeCondition = nullptr;
    FOstraGeomFloorTestFlags ClawRideCornerTestFlags;
    float LedgeCheckVerticalOffset = 10.0f;
    // How far below the ride the ground is looked for (cm).
    float GroundDetectionDistance = 250.0f;
    // Wall angles from world up that can be ridden (degrees).
    float MinRideableAngle = 80.0f;
    float MaxRideableAngle = 100.0f;
    // Seconds from speed 0 to full and back.
    float TimeToAccelerate = 20.0f;
    float TimeToDecelerate = 20.0f;
    // Slide speed down the wall at full speed, and sideways at full input (cm/s).
    float MaxDownwardsSpeed = 850.0f;
    float MaxSidewaysMovementSpeed = 350.0f;
    // How far behind the ride point the wall may recede (cm).
    float MaxWallCavityDepth = 100.0f;
    // Speed factor at the start of a ride with the ride input held.
    float StartingSpeed = 0.5f;
    double WallAdjustmentRate = 1.0;
    // A ledge top within this distance can be climbed (cm).
    double MaxClimbUpDistance = 200.0;
    double MinimumLedgeHeight = 300.0;
    // Read and written by scripts.
    double CameraBoomOffset = 100.0;
    double CameraPitchAfterStart = -70.0;
    double CameraPitchAfterEnd = -15.0;
    double CameraStartTransitionTime = 1.0;
    double CameraEndTransitionTime = 1.0;
    UOstraLocomotionMontageSet* StartDropMontageSet = nullptr;
    UOstraLocomotionMontageSet* StartClawRideMontageSet = nullptr;
    UAnimMontage* EndDropMontage = nullptr;
    UAnimMontage* ClawRideToAntiGravMontage = nullptr;
    UAnimMontage* StartRidingMontage = nullptr;
    UAnimMontage* StopRidingMontage = nullptr;
    UAnimMontage* ClimbMontage = nullptr;
    UAnimMontage* JumpAwayMontage = nullptr;
    TSubclassOf<UAnimInstance> ClawRideLayers;
    // Gamepad feedback while sliding: the vibration row by name, else the asset.
    FName EffectName;
    UFeedbackBehavior* Effect = nullptr;
    UNiagaraSystem* SlideParticles = nullptr;
    UAkAudioEvent* StartRidingSoundEvent = nullptr;
    UAkAudioEvent* StopRidingSoundEvent = nullptr;
    // Whether a fall from a ledge starts a ride when the owner has no ability system.
    bool bShouldFallingFromLedgeStartClawRide = false;

protected:
    // --- transient, reflected (content and scripts address them by name) ---
    // The timeline beside each transition montage, created at construction.
    UTimelineComponent* TransitionTimeline = nullptr;
    // The ride input is held.
    bool bShouldRide = false;
    FTransform TransitionStartTransform;
    FTransform TransitionTargetTransform;
    FVector StartControlRotation;
    FVector TargetControlRotation;
    FVector StartingCameraBoomOffset;
    bool bAntiGravPossible = false;

    // --- ride state (under Lock); a test subclass may stage it ---
    EQuillstoneClawRideState State = EQuillstoneClawRideState::Undefined;
    // State as published for readers outside the lock; written with every change of State.
    std::atomic<EQuillstoneClawRideState> PublishedRideState{EQuillstoneClawRideState::Undefined};
    FClawRideWall Wall;
    FClawRideAvailability Availability;
    FClawRideMontageWatch MontageWatch;
    FClawRideFeedback Feedback;

    // Recursive: the game thread's handlers re-enter through the timeline, the abilities and the HUD.
    mutable std::recursive_mutex Lock;
    FOstraGeomProcessor Geom;
    FClawRideProbeCapture ProbeCapture;

    // Test seam: the claw-ride ability of the owner could be activated now.
    virtual bool CanActivateClawRide() const;
    // Blueprint events of the owner raised through its character (none without a game character).
    void RaiseRideEvent(bool bStart) const;

private:
    void SetState(EQuillstoneClawRideState NewState);
    void CaptureOwner();
    void LaunchTask(void (UQSCharacterClawRideComponent::*Step)());
    void UpdatePrompt();
    bool IsRidePossible() const;
    bool IsClimbPossible() const;
    bool IsAntiGravPossibleNow() const;
    void RideStep(float DeltaTime);
    void StartRide();
    void StartDrop();
    void StartLanding();
    void StartToAntiGrav();
    void TransitionEnd();
    void PlayTransitionMontage(UAnimMontage* Montage);
    void OnMontageBlendedIn(UAnimMontage* Montage);
    void OnMontageNotifyBegin(FName NotifyName, const FBranchingPointNotifyPayload& Payload);
    void UnbindMontageHandlers();
    void RestoreCapsuleResponses();
    void SetSlideFeedback(bool bOn);
    void SetWarpTarget(const FTransform& Transform);
    void StopSlideParticles();
    void LinkLayers();
    void UnlinkLayers();
    void SetMovementMode(uint8 Mode);
    void OnDayPhaseChanged(EDayPhase Phase);
    FHitResult MakeLedgeHit(const FQuillstoneLedgeHit& Hit) const;
    bool LedgeConditionHolds(const UQuillstoneTraversalConditionSet* Condition, const FQuillstoneLedgeHit& Hit) const;
    AQuillstoneHUDBase* GetLocalHUD() const;
    ACharacter* GetCharacter() const;

    float CosMinRideable = 0.0f;
    float CosMaxRideable = 0.0f;
    FTaskHandle RideTask;
    std::atomic<bool> bStopLaunches{false};
    FDelegateHandle DayPhaseHandle;
    // The combat component whose hit delegate OnHitReceived is bound to (begin play to end play).
    FDelegateHandle HitHandle;
    TWeakObjectPtr<UObject> HitSource;
    // State changes made by a task, logged by the game thread's next change or update so the log keeps frame order.
    std::vector<std::pair<EQuillstoneClawRideState, EQuillstoneClawRideState>> PendingChanges;
    void FlushStateChanges();
    FClawRideEvents ClawRideEvents;
};
