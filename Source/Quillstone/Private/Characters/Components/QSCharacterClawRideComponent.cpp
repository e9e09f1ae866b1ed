/*
 * Runs a slide down a wall on claws, from finding the wall below a ledge to landing, climbing
 * back, jumping off or passing to the anti-gravity walk. UpdateClawRide is the centre: on the game
 * thread it acts on the current state, moves the character and launches one background step, which
 * probes the world from a copy of the owner's data and answers by setting the next state. Input
 * and event handlers mostly record a wish or change the state, and the next update carries it out.
 * Transitions play a montage over a timeline whose end calls TransitionEnd. One lock guards the
 * shared state, and it must be re-entrant, since locked methods call each other.
 */
#include "Characters/Components/QSCharacterClawRideComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/ClawRideAbility.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/OstraCharacterAnimInstance.h"
#include "Animation/OstraLocomotionMontageSet.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Audio/AkComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Characters/Components/QSPlayerTraversalComponent.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Characters/Player/PlayerInputConfig.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Content/Curves.h"
#include "Core/Log.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/GameInstance.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/TimelineComponent.h"
#include "Framework/World.h"
#include "GameFramework/QuillstonePlayerControllerBase.h"
#include "FeedbackBehavior.h"
#include "GamepadVibrationSubsystem.h"
#include "QuillstoneSharedHelpers.h"
#include "Interactable/PlayerInteractableActivatorComponent.h"
#include "Framework/DebugCameraController.h"
#include "Traversal/QuillstoneTraversalMontageSet.h"
#include "Components/CombatComponentBase.h"
#include "Interfaces/CharacterInterfaces.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "Object/ClassRegistration.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "Traversal/QuillstoneTraversalConditionSet.h"
#include "Traversal/TraversalConsoleVariables.h"
#include "Traversal/TraversalModVolume.h"
#include "UI/QuillstoneHUDBase.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelStringTableLoader.h"

#include <algorithm>
#include <cmath>

QS_DECLARE_LOG_CATEGORY(LogClawRide);
QS_DEFINE_LOG_CATEGORY(LogClawRide, Log);

// The entries marked Transient hold the state of a running ride or transition, while the others
// are settings.
QS_IMPLEMENT_CLASS(UQSCharacterClawRideComponent, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TimelineCurve);
    QS_PROPERTY(C, TransitionTimeline, EPropertyFlags::Transient);
    QS_PROPERTY(C, LedgeCheckDistance);
    QS_PROPERTY(C, ClawRideCornerDistance);
    QS_PROPERTY(C, ClawRideInstantStartCondition);
    QS_PROPERTY(C, CanClawRideOnLedgeCondition);
    QS_PROPERTY(C, ClawRideCornerTestFlags);
    QS_PROPERTY(C, LedgeCheckVerticalOffset);
    QS_PROPERTY(C, GroundDetectionDistance);
    QS_PROPERTY(C, MinRideableAngle);
    QS_PROPERTY(C, MaxRideableAngle);
    QS_PROPERTY(C, TimeToAccelerate);
    QS_PROPERTY(C, TimeToDecelerate);
    QS_PROPERTY(C, MaxDownwardsSpeed);
    QS_PROPERTY(C, MaxSidewaysMovementSpeed);
    QS_PROPERTY(C, MaxWallCavityDepth);
    QS_PROPERTY(C, StartingSpeed);
    QS_PROPERTY(C, WallAdjustmentRate);
    QS_PROPERTY(C, MaxClimbUpDistance);
    QS_PROPERTY(C, MinimumLedgeHeight);
    QS_PROPERTY(C, CameraBoomOffset);
    QS_PROPERTY(C, CameraPitchAfterStart);
    QS_PROPERTY(C, CameraPitchAfterEnd);
    QS_PROPERTY(C, CameraStartTransitionTime);
    QS_PROPERTY(C, CameraEndTransitionTime);
    QS_PROPERTY(C, StartDropMontageSet);
    QS_PROPERTY(C, StartClawRideMontageSet);
    QS_PROPERTY(C, EndDropMontage);
    QS_PROPERTY(C, ClawRideToAntiGravMontage);
    QS_PROPERTY(C, StartRidingMontage);
    QS_PROPERTY(C, StopRidingMontage);
    QS_PROPERTY(C, ClimbMontage);
    QS_PROPERTY(C, JumpAwayMontage);
    QS_PROPERTY(C, ClawRideLayers);
    QS_PROPERTY(C, EffectName);
    QS_PROPERTY(C, Effect);
    QS_PROPERTY(C, SlideParticles);
    QS_PROPERTY(C, StartRidingSoundEvent);
    QS_PROPERTY(C, StopRidingSoundEvent);
    QS_PROPERTY(C, bShouldFallingFromLedgeStartClawRide);
    QS_PROPERTY(C, bShouldRide, EPropertyFlags::Transient);
    QS_PROPERTY(C, TransitionStartTransform, EPropertyFlags::Transient);
    QS_PROPERTY(C, TransitionTargetTransform, EPropertyFlags::Transient);
    QS_PROPERTY(C, StartControlRotation, EPropertyFlags::Transient);
    QS_PROPERTY(C, TargetControlRotation, EPropertyFlags::Transient);
    QS_PROPERTY(C, StartingCameraBoomOffset, EPropertyFlags::Transient);
    QS_PROPERTY(C, bAntiGravPossible, EPropertyFlags::Transient);
})

using namespace OstraGeom;
using ERide = EQuillstoneClawRideState;
using EPrompt = EClawRidePromptState;

namespace
{
using QuillstoneShared::AbilitySystemOf;
using QuillstoneShared::WorldUp;
const FVector WorldDown(0, 0, -1);
// Capsule channels that a transition lets the character pass through: the pawn channels and world static.
constexpr int32 TransitionChannels[] = {19, 18, 0};
// Set while a ride task runs on this thread: its state changes are announced later on the game thread.
thread_local bool bInRideTask = false;

// Without an anti-gravity component on the owner, the class defaults stand in, so the probes have
// settings to work with in either case.
const UQSCharacterAntiGravComponent& AntiGravOf(const FClawRideProbeCapture& Capture)
{
    return Capture.AntiGrav ? *Capture.AntiGrav : *GetDefault<UQSCharacterAntiGravComponent>();
}

// Straight down with the part that points into or out of the wall removed. An upright wall gives
// (0,0,-1); a wall with normal (0.8, 0, 0.6) gives (0.6, 0, -0.8). A horizontal surface has no
// such direction and gives zero.
FVector AlongWall(const FVector& Normal) { return UnitOrZero(WorldDown - Normal * WorldDown.Dot(Normal)); }

// Zero for a purely vertical vector, so callers that need a heading have to allow for that.
FVector HorizontalUnitOrZero(const FVector& V) { return UnitOrZero(FVector(V.X, V.Y, 0)); }

// Covers a share of the remaining way each step. At speed 6 and 60 frames a second the share is
// 0.1; a step of 0.2 seconds would give 1.2 and is held at 1, so the target is never overshot.
FVector InterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float Speed)
{
    return Current + (Target - Current) * std::clamp(double(DeltaTime) * Speed, 0.0, 1.0);
}

// An owner that implements the interface settles the question, even with a no; the tag is asked
// only for owners without it.
bool IsVampireOwner(const AActor* Owner)
{
    if (const auto* Provider = Cast<ICharacterVampireStateProvider>(Owner))
    {
        return Provider->IsVampire();
    }
    const UAbilitySystemComponent* Abilities = AbilitySystemOf(Owner);
    return Abilities && Abilities->HasMatchingGameplayTag(TAG_Player_IsVampire);
}

// The ability calls used here take a container, so a single tag has to be wrapped.
FGameplayTagContainer TagsOf(const FGameplayTag& Tag)
{
    FGameplayTagContainer Tags;
    Tags.AddTag(Tag);
    return Tags;
}

// The transitions that finish the ride. The start and the drop are left out on purpose of the
// checks that use this: TransitionEnd handles those two separately, and they can still be broken
// off by ExitClawRideGracefully.
bool IsEndTransition(ERide State)
{
    return State == ERide::ToAntiGravTransition || State == ERide::LandTransition || State == ERide::ClimbTransition || State == ERide::JumpAwayTransition;
}
} // namespace

// The sideways direction along the wall, perpendicular to the slide. For normal (1,0,0) and a
// slide straight down it is (0,1,0).
FVector FClawRideWall::Across() const { return UnitOrZero(WallNormal.Cross(SlideDirection)); }

// Moves the ride point by one frame. Holding the ride input raises the speed factor towards 1 and
// releasing it lowers it towards 0, so the ride coasts to a stop.
void FClawRideWall::Slide(const FVector& PendingInput, bool bRideHeld, float DeltaTime, const FClawRideSlideSpeeds& Speeds)
{
    const FVector AcrossWall = Across();
    // Input is split into a part across the wall and a part along the slide. Only the part across
    // steers; the other is kept but does not change the speed.
    RideInput = FVector(PendingInput.Dot(AcrossWall), PendingInput.Dot(SlideDirection), 0);
    // A frame of 0.1 s with an acceleration time of 0.5 s adds 0.2. The small lower bound avoids a
    // division by zero, and a time of zero then means full speed or a full stop almost at once.
    const float Rate = bRideHeld ? DeltaTime / std::max(Speeds.TimeToAccelerate, 1e-4f) : -DeltaTime / std::max(Speeds.TimeToDecelerate, 1e-4f);
    SpeedFactor = std::clamp(SpeedFactor + Rate, 0.0f, 1.0f);
    // The factor scales both parts. At 0.5, with 400 down and 100 sideways at full input, the
    // velocity is 200 down and 50 across, so there is no steering while standing still.
    RideVelocity = SpeedFactor > 0.0f
                       ? (SlideDirection * double(Speeds.MaxDownwardsSpeed) + AcrossWall * (RideInput.X * Speeds.MaxSidewaysMovementSpeed)) * double(SpeedFactor)
                       : FVector();
    RidePoint = RidePoint + RideVelocity * double(DeltaTime);
}

UQSCharacterClawRideComponent::UQSCharacterClawRideComponent() = default;

// The task works on this object, so the object must not go before the task has finished.
UQSCharacterClawRideComponent::~UQSCharacterClawRideComponent() { RideTask.Wait(); }

ACharacter* UQSCharacterClawRideComponent::GetCharacter() const { return GetOwner<ACharacter>(); }

// Enters a state, publishes it and notes a real change for the log. Callers are expected to hold
// the lock, as PendingChanges is shared with the worker.
void UQSCharacterClawRideComponent::SetState(ERide NewState)
{
    const ERide Previous = State;
    State = NewState;
    PublishedRideState.store(NewState);
    if (Previous == NewState)
    {
        return;
    }
    PendingChanges.emplace_back(Previous, NewState);
    // On the worker the change stays in PendingChanges, and the next UpdateClawRide writes it out
    // on the game thread.
    if (!bInRideTask)
    {
        FlushStateChanges();
    }
}

// Writes the noted changes in the order they happened, including those made by a background step
// since the last update.
void UQSCharacterClawRideComponent::FlushStateChanges()
{
    const UEnum* Names = StaticEnum<ERide>();
    for (const auto& [From, To] : PendingChanges)
    {
        QS_LOG(LogClawRide, Display, "Claw ride: %s -> %s", Names->GetNameStringByValue(int64(From)).c_str(), Names->GetNameStringByValue(int64(To)).c_str());
    }
    PendingChanges.clear();
}

// --- lifecycle ---

void UQSCharacterClawRideComponent::BeginPlay()
{
    UActorComponent::BeginPlay();
    bStopLaunches = false;
    // The angles are set in degrees but kept as cosines. The order turns round with that: 60
    // degrees gives 0.5, and a larger angle gives a smaller number.
    CosMinRideable = float(std::cos(FMath::DegreesToRadians(double(MinRideableAngle))));
    CosMaxRideable = float(std::cos(FMath::DegreesToRadians(double(MaxRideableAngle))));
    UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
    if (const auto* Loader = GameInstance ? GameInstance->GetSubsystem<UVantrelStringTableLoader>() : nullptr)
    {
        Feedback.StringTableId = Loader->GetTraversalStringTable().TableId;
    }
    // The timeline is created only if there is none yet, while its finish handler is bound below
    // in either case.
    if (!TransitionTimeline)
    {
        TransitionTimeline = NewObject<UTimelineComponent>(this, nullptr, "ClawRideTransitionTimeline");
        // A length of exactly one second lets PlayTransitionMontage set the duration through the
        // play rate alone.
        TransitionTimeline->SetTimelineLength(1.0f);
        TransitionTimeline->SetLooping(false);
        TransitionTimeline->AddInterpFloat(TimelineCurve, TDelegate<void(float)>());
    }
    TransitionTimeline->SetTimelineFinishedFunc(TDelegate<void()>::CreateUObject(this, &UQSCharacterClawRideComponent::TransitionEnd));
    if (UTimeSystemInterface* Time = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr)
    {
        // The delegate reports changes only, so the phase in force at the start has to be read
        // here.
        Feedback.bNightPhase = Time->GetCurrentDayPhase() == EDayPhase::Night;
        DayPhaseHandle = Time->AddOnDayPhaseChanged(TDelegate<void(EDayPhase)>::CreateUObject(this, &UQSCharacterClawRideComponent::OnDayPhaseChanged));
    }
    if (auto* Combat = GetOwner() ? GetOwner()->FindComponentByClass<UCombatComponentBase>() : nullptr)
    {
        HitHandle = Combat->Events.OnHitReceived.AddUObject(this, &UQSCharacterClawRideComponent::OnHitReceived);
        // The component is remembered so that EndPlay can unsubscribe from the same one.
        HitSource = Combat;
    }
}

// Shuts down in a fixed order: no new tasks, wait for the running one, unsubscribe from outside
// events, and only then break off a transition.
void UQSCharacterClawRideComponent::EndPlay(EEndPlayReason Reason)
{
    // Set before waiting, so that nothing launches another task after the wait.
    bStopLaunches = true;
    // The lock must not be held here. The task takes it for its whole run, and waiting for it with
    // the lock held would never end.
    RideTask.Wait();
    UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
    if (UTimeSystemInterface* Time = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr)
    {
        Time->RemoveOnDayPhaseChanged(DayPhaseHandle);
    }
    DayPhaseHandle = FDelegateHandle();
    if (auto* Combat = Cast<UCombatComponentBase>(HitSource.Get()))
    {
        Combat->Events.OnHitReceived.Remove(HitHandle);
    }
    HitHandle.Reset();
    HitSource.Reset();
    {
        std::lock_guard Guard(Lock);
        // A transition cut off by the end of play still ends for those who wait on it.
        if (TransitionTimeline && TransitionTimeline->IsPlaying())
        {
            // Stopped before the broadcast, so that listeners find the timeline no longer running.
            TransitionTimeline->Stop();
            ClawRideEvents.OnTransitionEnd.Broadcast(true, false);
        }
        UnbindMontageHandlers();
    }
    UActorComponent::EndPlay(Reason);
}

void UQSCharacterClawRideComponent::OnDayPhaseChanged(EDayPhase Phase)
{
    Feedback.bNightPhase = Phase == EDayPhase::Night;
    // Daybreak ends a ride, whoever the rider is. The flag above matters for starting one: without
    // it, IsRidePossible accepts vampires only.
    if (Phase == EDayPhase::Day)
    {
        ExitClawRideGracefully();
    }
}

// --- the owner's copy for the tasks ---

void UQSCharacterClawRideComponent::PrepareProbeStep()
{
    // The entry for callers that do not hold the lock. LaunchTask calls CaptureOwner directly, as
    // its caller holds it already.
    std::lock_guard Guard(Lock);
    CaptureOwner();
}

// Copies what the probes need from the owner, so that a background step does not read the
// character or its components while the game thread changes them. The copy is built locally and
// moved in whole, so no value from an earlier capture lingers when a component is missing.
void UQSCharacterClawRideComponent::CaptureOwner()
{
    FClawRideProbeCapture Capture;
    const ACharacter* Owner = GetCharacter();
    const UCapsuleComponent* CapsuleComponent = Owner ? Owner->GetCapsuleComponent() : nullptr;
    if (Owner)
    {
        Capture.World = Owner->GetWorld();
        if (const UCharacterMovementComponent* Movement = Owner->GetCharacterMovement())
        {
            Capture.WalkableFloorZ = Movement->GetWalkableFloorZ();
            Capture.Velocity = Movement->Velocity;
        }
        if (const UAbilitySystemComponent* Abilities = AbilitySystemOf(Owner))
        {
            Capture.bForceEndTag = Abilities->GetTagCount(TAG_Traversal_ClawRide_ForceEnd) > 0;
        }
        Capture.AntiGrav = FindAntiGravComponent(Owner);
        if (const auto* Traversal = Owner->FindComponentByClass<UQuillstoneTraversalComponent>())
        {
            Capture.LedgeTestRange = Traversal->LedgeWallParams.LedgeTestRange;
            Capture.LedgeSlopeHeight = Traversal->LedgeWallParams.LedgeSlopeHeight;
            Capture.LedgeSlopeAngle = Traversal->LedgeWallParams.LedgeSlopeAngle;
        }
    }
    if (CapsuleComponent)
    {
        Capture.Query = FOstraGeomQuerySetup::FromCapsule(CapsuleComponent);
        Capture.Capsule = FCollisionShape::MakeCapsule(CapsuleComponent->GetScaledCapsuleRadius(), CapsuleComponent->GetScaledCapsuleHalfHeight());
        Capture.CapsuleCenter = CapsuleComponent->GetComponentLocation();
        Capture.CapsuleUp = CapsuleComponent->GetUpVector();
        Capture.CapsuleForward = CapsuleComponent->GetForwardVector();
        std::vector<AActor*> Overlapping;
        CapsuleComponent->GetOverlappingActors(Overlapping, ATraversalModVolume::StaticClass());
        // Kept as weak pointers, because a volume may be destroyed before the worker looks at it.
        for (AActor* Actor : Overlapping)
        {
            Capture.OverlappingActors.emplace_back(Actor);
        }
    }
    // AntiGravOf has to be given the new capture, not the stored one, which may still refer to an
    // earlier component.
    const UQSCharacterAntiGravComponent& AntiGrav = AntiGravOf(Capture);
    Capture.AntiGravMaxSlopeHeight = AntiGrav.AntiGravMaxSlopeHeight;
    Capture.FloorRadius = AntiGrav.FloorRadius;
    Capture.LedgeProbeRadius = AntiGrav.LedgeProbeRadius;
    ProbeCapture = std::move(Capture);
}

// Runs one step in the background on a fresh copy of the owner. The state must already be the
// matching busy state, since each step checks it and gives up if it finds another.
void UQSCharacterClawRideComponent::LaunchTask(void (UQSCharacterClawRideComponent::*Step)())
{
    if (bStopLaunches)
    {
        return;
    }
    // Taken at the last moment on the launching thread, so the step sees where the character
    // stands after this frame's movement.
    CaptureOwner();
    RideTask = FTasks::Launch([this, Step] {
        // Pool threads are reused, so the mark is cleared again after the step. Left set, it would
        // hold back log lines for other work on that thread.
        bInRideTask = true;
        (this->*Step)();
        bInRideTask = false;
    });
}

// --- the per-frame update ---

void UQSCharacterClawRideComponent::UpdateClawRide(float DeltaTime)
{
    // The debug camera has the view: the ride input counts as released.
    if (ADebugCameraController::IsActiveInWorld(GetWorld()))
    {
        // Called before the lock is taken, and the rest of the update is skipped: while the debug
        // camera is active, timeline, prompts and probes all stand still.
        OnClawRideInput(false);
        return;
    }
    // Held for the whole update. A task launched below therefore waits at its own lock until this
    // frame's work is complete.
    std::lock_guard Guard(Lock);
    FlushStateChanges();
    // Ticked by hand here. Reaching the end calls TransitionEnd in the middle of this update, so
    // the state read further down may be a new one.
    if (TransitionTimeline && TransitionTimeline->IsPlaying())
    {
        TransitionTimeline->TickComponent(DeltaTime, ELevelTick::LEVELTICK_All);
    }
    UpdatePrompt();
    // Once something is under way it counts as available without asking the ability again;
    // otherwise a ride could lose its updates halfway.
    Availability.bAvailable = State != ERide::Undefined || CanActivateClawRide();
    if (!Availability.bAvailable)
    {
        return;
    }
    ACharacter* Owner = GetCharacter();
    const UCharacterMovementComponent* Movement = Owner ? Owner->GetCharacterMovement() : nullptr;
    // Starting from a ledge needs a positive corner distance and a walking character. A character
    // already falling from a ledge is exempt, since it cannot be walking.
    Availability.bBlockedFromLedge = State != ERide::FallingFromLedge && (ClawRideCornerDistance <= 0.0f || !Movement || Movement->MovementMode != EMovementMode::MOVE_Walking);
    const UQSCharacterAntiGravComponent* AntiGrav = FindAntiGravComponent(Owner);
    switch (State)
    {
    case ERide::Undefined:
    case ERide::FallingFromLedge:
    case ERide::ClawRidePossible:
    {
        const bool bFalling = State == ERide::FallingFromLedge;
        // Either a ledge stop that allows a ride or an instant start counts as a wish to start.
        const bool bPending = Availability.bCanStartClawRide || Availability.bInstantStartRequested;
        if (!bFalling)
        {
            // The tag belongs to a fall from a ledge, so it is cleared as soon as the state says
            // there is none.
            if (UAbilitySystemComponent* Abilities = AbilitySystemOf(Owner); Abilities && Abilities->GetTagCount(TAG_Traversal_WalkingOffLedge) > 0)
            {
                Abilities->RemoveLooseGameplayTag(TAG_Traversal_WalkingOffLedge);
            }
            // Without a wish to start, a wall found earlier is given up, and the state falls back
            // from ClawRidePossible.
            if (!bPending)
            {
                SetState(ERide::Undefined);
            }
        }
        // No search while the anti-gravity walk is on, from a place where it is blocked, or
        // without either a fall or a wish.
        if ((AntiGrav && AntiGrav->GetAntiGravModeEnabled()) || Availability.bBlockedFromLedge || (!bFalling && !bPending))
        {
            return;
        }
        // The busy state keeps the next updates from launching a second search, and also tells the
        // search which of its two cases applies.
        SetState(bFalling ? ERide::FallingFromLedgeBusy : ERide::ClawRideStartBusy);
        LaunchTask(&UQSCharacterClawRideComponent::SearchRideStart);
        return;
    }
    case ERide::Ready:
        // Moves along the wall found by the last probe, then asks for the next one from the new
        // place. The ride thus always moves on a wall that has been confirmed and is one probe
        // behind the world.
        RideStep(DeltaTime);
        SetState(ERide::Busy);
        LaunchTask(&UQSCharacterClawRideComponent::UpdateRideWall);
        return;
    // This and the next three states are only requests, set by the worker or an input handler. The
    // work touches the character, so it is done here on the game thread.
    case ERide::Exiting: EndClawRide(); return;
    case ERide::Landing: StartLanding(); return;
    case ERide::StartFromLedgeFalling: StartRide(); return;
    case ERide::AntiGravPossible: StartToAntiGrav(); return;
    default: return;
    }
}

bool UQSCharacterClawRideComponent::CanActivateClawRide() const { return CanActivateClawRideAbility(this); }

// --- the start search (worker) ---

void UQSCharacterClawRideComponent::SearchRideStart()
{
    // Looks for a rideable wall below a ledge. It first finds the ledge, by a sweep when falling
    // or from the stored hit when standing, then sweeps back from beyond and below it onto the
    // wall. On success the wall fields and the climb-back place are filled in; otherwise the state
    // returns to Undefined.
    std::lock_guard Guard(Lock);
    // The game thread may have taken the ride elsewhere since the launch.
    const bool bFalling = State == ERide::FallingFromLedgeBusy;
    if (!bFalling && State != ERide::ClawRideStartBusy)
    {
        return;
    }
    const FClawRideProbeCapture& C = ProbeCapture;
    // Old records are dropped, so record numbers start at zero for this search.
    Geom.Reset(C.World, C.WalkableFloorZ);
    Geom.Configure(C.Query);
    const FCollisionShape& Capsule = C.Capsule;
    const double R = Capsule.Radius;
    const double H = Capsule.HalfHeight;
    const double E = Half(Capsule);
    const FVector Forward = C.CapsuleForward;
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Capsule.Radius);

    FVector WallStart;
    FVector WallDirection;
    double WallLength = 0.0;
    FVector Fallback;
    if (bFalling)
    {
        // Sweeps back against the horizontal velocity to find the ledge just left. A fall with no
        // horizontal speed gives no direction to look in and ends the search.
        const FVector Away = HorizontalUnitOrZero(C.Velocity);
        if (Away.IsNearlyZero() || !Geom.Trace(C.CapsuleCenter, C.CapsuleCenter - Away * (double(LedgeCheckDistance) + 1.0), Capsule) ||
            !Geom.GetRecord(Geom.Num() - 1).bBlockingHit)
        {
            SetState(ERide::Undefined);
            return;
        }
        // Turns the capsule's stopping place into a point at the ledge for the slope search, a
        // radius back towards it and lower by E.
        const FVector SlopeStart = Geom.GetRecord(Geom.Num() - 1).Location - Away * R - WorldUp * E;
        const int32 Edge = Geom.FindLedgeSlope(Capsule, SlopeStart, WorldUp, Forward, ClawRideCornerDistance, C.LedgeSlopeHeight, C.LedgeSlopeAngle);
        if (Edge < 0)
        {
            SetState(ERide::Undefined);
            return;
        }
        // The start lies beyond the ledge and a radius below it, and the sweep comes back against
        // Forward. This expects the character to face away from the ledge it fell from.
        WallStart = Geom.GetRecord(Edge).ImpactPoint + Forward * (double(LedgeCheckDistance) + R) - WorldUp * R;
        WallDirection = Forward * -1.0;
        WallLength = 2.0 * R + LedgeCheckDistance;
        Fallback = Forward;
    }
    else
    {
        // The stored normal points back from the edge, so subtracting it leads out over the drop.
        // With R = 30 and a range of 50 the sweep starts 80 out, runs 110 and ends 30 behind the
        // edge.
        const FVector LedgeNormal = Wall.LedgeHit.Normal;
        WallStart = Wall.LedgeHit.ImpactPoint - LedgeNormal * (double(C.LedgeTestRange) + R) - WorldUp * R;
        WallDirection = LedgeNormal;
        WallLength = 2.0 * R + C.LedgeTestRange;
        Fallback = LedgeNormal * -1.0;
    }
    Geom.Trace(WallStart, WallStart + WallDirection * WallLength, Sphere);
    const int32 Sweep = Geom.Num() - 1;
    FVector Point;
    FVector Normal;
    // A floor or ceiling is not rideable, so anything that does not classify as a wall ends the
    // search.
    if (!Geom.GetRecord(Sweep).bBlockingHit || !Geom.FindSurfaceNormal(Capsule, Sweep, Point, Normal, &Fallback) ||
        ClassifySurface(Normal, Geom.WalkableFloorZ) != EQuillstoneAntiGravSurfaceType::Wall)
    {
        SetState(ERide::Undefined);
        return;
    }
    Wall.WallPoint = Point;
    Wall.WallNormal = Normal;
    Wall.SlideDirection = AlongWall(Wall.WallNormal);
    // The ride point lies E further down the slide than the wall point. ProbeRide undoes this same
    // step, so the two must stay in accord.
    Wall.RidePoint = Wall.WallPoint + Wall.SlideDirection * E;

    // Finds the top surface of the ledge, the place a climb back up leads to.
    const FVector TopStart = (bFalling ? C.CapsuleCenter : Wall.LedgeHit.Location) + WorldUp * E;
    Geom.Trace(TopStart, TopStart - WorldUp * (2.0 * H), Sphere);
    if (const FOstraGeomRecordView Top = Geom.GetRecord(Geom.Num() - 1); Top.bBlockingHit)
    {
        // The climb target stands upright and faces the wall, that is, against the horizontal part
        // of its normal. It is raised above the sphere's stopping place so that the capsule stands
        // on the surface. IsClimbPossible and OnAntiGravInput read it later.
        TransitionStartTransform = FTransform(FQuat::FromXZ(HorizontalUnitOrZero(Wall.WallNormal) * -1.0, WorldUp), Top.Location + WorldUp * (E + 2.15));
    }
    else
    {
        Wall.bStartedUpright = false;
    }
    SetState(bFalling ? ERide::StartFromLedgeFalling : ERide::ClawRidePossible);
}

// --- the wall update (worker) ---

void UQSCharacterClawRideComponent::UpdateRideWall()
{
    // Checks the ride point the last frame moved to, brings it back onto the wall and decides how
    // the ride goes on.
    std::lock_guard Guard(Lock);
    // An input or a hit may have changed the state between launch and start; that choice wins and
    // the probe is dropped.
    if (State != ERide::Busy)
    {
        return;
    }
    Geom.Reset(ProbeCapture.World, ProbeCapture.WalkableFloorZ);
    Geom.Configure(ProbeCapture.Query);
    const FCollisionShape Capsule = ProbeCapture.Capsule;
    // Has to come first after the reset, because StartLanding expects the landing sweep in record
    // 0 and its follow-up in record 1.
    ProbeRide(Capsule);
    bAntiGravPossible = TestAntiGravPossible(Capsule);
    // The tag is checked first, so the volumes are looked at only when it is set. A graceful exit
    // replaces the state ProbeRide has just chosen, unless an end transition is running.
    if (ProbeCapture.bForceEndTag && IsInsideForceEndVolume())
    {
        ExitClawRideGracefully();
    }
}

void UQSCharacterClawRideComponent::ProbeRide(const FCollisionShape& Capsule)
{
    // Landing is asked before the wall, so ground below ends the ride even where the wall goes on.
    if (TestLanding(Geom, Capsule, Wall.RidePoint, Wall.WallNormal, Wall.SlideDirection))
    {
        SetState(ERide::Landing);
        return;
    }
    const double M = Half(Capsule);
    // Goes back from the ride point to the wall point that belongs to it, the reverse of the step
    // at the end of this method.
    Wall.WallPoint = Wall.RidePoint - Wall.SlideDirection * M;
    // Starts well clear of the wall and goes one unit deeper than the permitted cavity, so shallow
    // hollows are followed and deeper ones count as the end of the wall.
    Geom.Trace(Wall.WallPoint + Wall.WallNormal * (2.0 * M), Wall.WallPoint - Wall.WallNormal * (double(MaxWallCavityDepth) + 1.0), FCollisionShape::MakeSphere(Capsule.Radius));
    const int32 Sweep = Geom.Num() - 1;
    const float SlopeHeight = ProbeCapture.AntiGravMaxSlopeHeight;
    const auto IsWall = [this](const FVector& Normal) { return ClassifySurface(Normal, Geom.WalkableFloorZ) == EQuillstoneAntiGravSurfaceType::Wall; };
    // The fuller reading is also tried when the simple one succeeds with a normal that is no wall,
    // not just when it fails.
    const bool bWall = (Geom.FindSurfaceNormalSimple(Capsule, Sweep, Wall.WallPoint, Wall.WallNormal, SlopeHeight) && IsWall(Wall.WallNormal)) ||
                       (Geom.FindSurfaceNormal(Capsule, Sweep, Wall.WallPoint, Wall.WallNormal) && IsWall(Wall.WallNormal));
    // The wall has run out. Exiting makes the next update end the ride, and the character falls.
    if (!bWall)
    {
        SetState(ERide::Exiting);
        return;
    }
    // Kept for StartToAntiGrav, which hands it to the anti-gravity component as the surface to
    // stand on.
    Wall.WallHit = Geom.GetRecord(Sweep);
    Wall.SlideDirection = AlongWall(Wall.WallNormal);
    Wall.RidePoint = Wall.WallPoint + Wall.SlideDirection * M;
    SetState(ERide::Ready);
}

// Tells whether ground lies close enough along the slide to land on. Its sweeps are left in the
// processor for StartLanding to read.
bool UQSCharacterClawRideComponent::TestLanding(FOstraGeomProcessor& InGeom, const FCollisionShape& Capsule, const FVector& Location, const FVector& Normal,
                                                const FVector& Direction)
{
    // The first probe after StartRide looks for ground in any case. Later ones do so only while
    // the ride input is held, as a rider who hangs still does not come closer to the ground.
    if (Wall.bGroundTestDone && !bShouldRide)
    {
        return false;
    }
    Wall.bGroundTestDone = true;
    const double R = Capsule.Radius;
    const FVector Start = Location + Normal * R;
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Capsule.Radius);
    InGeom.Trace(Start, Start + Direction * (double(Half(Capsule)) + double(GroundDetectionDistance) + 1.0), Sphere);
    const int32 Sweep = InGeom.Num() - 1;
    const FOstraGeomRecordView Hit = InGeom.GetRecord(Sweep);
    if (!Hit.bBlockingHit)
    {
        return false;
    }
    // Already inside the ground: a second sweep from two radii above gives StartLanding a usable
    // place, and the ride ends whether it hits or not.
    if (Hit.bStartPenetrating)
    {
        InGeom.Trace(Hit.Location + FVector(0, 0, 2.0 * R), Hit.Location, Sphere);
        return true;
    }
    if (!InGeom.IsWalkableHit(Sweep))
    {
        return false;
    }
    // With the console variable off, a walkable hit is enough; with it on, there must also be room
    // to stand upright.
    if (!TraversalCVars::ClawRideFloorTest())
    {
        return true;
    }
    return InGeom.TestStandingRoom(Capsule, Hit.Location, WorldUp, ProbeCapture.AntiGravMaxSlopeHeight, 0);
}

// Tells whether the character could stand on this wall in the anti-gravity walk. It differs from
// ProbeRide in sweeping through the ride point and in using the anti-gravity component's own
// reading of the surface.
bool UQSCharacterClawRideComponent::TestAntiGravPossible(const FCollisionShape& Capsule)
{
    const double M = Half(Capsule);
    const float SlopeHeight = ProbeCapture.AntiGravMaxSlopeHeight;
    // Only one unit deeper than the allowed slope height, since standing needs a flatter spot than
    // sliding.
    Geom.Trace(Wall.RidePoint + Wall.WallNormal * (2.0 * M), Wall.RidePoint - Wall.WallNormal * (double(SlopeHeight) + 1.0), FCollisionShape::MakeSphere(Capsule.Radius));
    const int32 Sweep = Geom.Num() - 1;
    FVector Point = Wall.WallPoint;
    FVector Normal = Wall.WallNormal;
    EQuillstoneAntiGravSurfaceType Type = EQuillstoneAntiGravSurfaceType::Ground;
    const UQSCharacterAntiGravComponent& AntiGrav = AntiGravOf(ProbeCapture);
    if (!AntiGrav.GetSnappedSurfaceNormal(Geom, Capsule, Sweep, Point, Normal, Type) || Type != EQuillstoneAntiGravSurfaceType::Wall)
    {
        return false;
    }
    std::vector<int32> Blocked;
    const FOstraGeomFloorTestParams Landing{ProbeCapture.FloorRadius, ProbeCapture.LedgeProbeRadius, SlopeHeight, {true, false}};
    // Either no edge near the spot or enough standing room in spite of one will do.
    return Geom.ProbeFloorEdges(Capsule, Point, Normal, Sweep, Landing, WorldUp, Blocked) == 0 ||
           Geom.TestStandingRoom(Capsule, Point, Normal, SlopeHeight, 1);
}

bool UQSCharacterClawRideComponent::IsInsideForceEndVolume() const
{
    const FVector Center = ProbeCapture.CapsuleCenter;
    const FVector Reach = ProbeCapture.CapsuleUp * double(ProbeCapture.Capsule.HalfHeight);
    // A volume that has been destroyed meanwhile yields null and is passed over.
    for (const TWeakObjectPtr<AActor>& Weak : ProbeCapture.OverlappingActors)
    {
        const auto* Volume = Cast<ATraversalModVolume>(Weak.Get());
        if (Volume && Volume->bForceEndClawRide)
        {
            // The top, centre and bottom of the capsule must all be inside; brushing the volume
            // with one end does not stop the ride.
            return Volume->EncompassesPoint(Center + Reach) && Volume->EncompassesPoint(Center) && Volume->EncompassesPoint(Center - Reach);
        }
    }
    return false;
}

// --- riding (game thread) ---

void UQSCharacterClawRideComponent::RideStep(float DeltaTime)
{
    // Applies one frame of the ride to the character. The order matters: Slide moves the ride
    // point, and the location is then drawn towards the new one.
    ACharacter* Owner = GetCharacter();
    UCharacterMovementComponent* Movement = Owner ? Owner->GetCharacterMovement() : nullptr;
    if (!Movement)
    {
        return;
    }
    const FQuat Facing = FQuat::FromXZ(HorizontalUnitOrZero(Wall.WallNormal) * -1.0, WorldUp);
    // The turn is scaled by the speed factor, so a rider at rest does not turn. A frame of 0.02 s,
    // a factor of 0.5 and a rate of 10 cover a tenth of the remaining angle.
    Owner->SetActorRotation(FQuat::Slerp(Owner->GetActorQuat(), Facing, std::clamp(double(DeltaTime) * Wall.SpeedFactor * WallAdjustmentRate, 0.0, 1.0)).Rotator());
    Wall.Slide(Movement->GetPendingInputVector(), bShouldRide, DeltaTime, {TimeToAccelerate, TimeToDecelerate, MaxDownwardsSpeed, MaxSidewaysMovementSpeed});
    // The character is eased towards the ride point, which smooths the small jumps a probe makes
    // when it puts that point back on the wall.
    Owner->SetActorLocation(InterpTo(Owner->GetActorLocation(), Wall.RidePoint, DeltaTime, 6.0f));
    Movement->Velocity = Wall.RideVelocity;
}

// --- starts ---

void UQSCharacterClawRideComponent::OnLedgeHit(const FQuillstoneLedgeHit& Hit)
{
    std::lock_guard Guard(Lock);
    // The hit must not be replaced while a search is pending, because SearchRideStart reads it.
    // The condition set comes last, after the cheaper checks.
    if (Availability.bAvailable && !Availability.bBlockedFromLedge && State != ERide::ClawRideStartBusy && LedgeConditionHolds(ClawRideInstantStartCondition, Hit))
    {
        Availability.bInstantStartRequested = true;
        Wall.LedgeHit = MakeLedgeHit(Hit);
    }
}

void UQSCharacterClawRideComponent::OnLedgeStop(bool bFound, const FQuillstoneLedgeHit& Hit)
{
    std::lock_guard Guard(Lock);
    UAbilitySystemComponent* Abilities = AbilitySystemOf(GetOwner());
    // The stored hit stays untouched during a search, and without an ability system there is no
    // tag to keep in step.
    if (State == ERide::ClawRideStartBusy || !Abilities)
    {
        return;
    }
    // The flag is read back from the tag each time, so a tag taken away elsewhere clears the flag
    // too.
    Availability.bCanStartClawRide = Abilities->GetTagCount(TAG_Traversal_CanStart_ClawRide) == 1;
    // Tag and flag change together, and only on a change. This avoids stacking the loose tag,
    // which would break the count of exactly one tested above.
    if (bFound && !Availability.bCanStartClawRide && LedgeConditionHolds(CanClawRideOnLedgeCondition, Hit))
    {
        Abilities->AddLooseGameplayTag(TAG_Traversal_CanStart_ClawRide);
        Availability.bCanStartClawRide = true;
        Wall.LedgeHit = MakeLedgeHit(Hit);
    }
    else if (!bFound && Availability.bCanStartClawRide)
    {
        Abilities->RemoveLooseGameplayTag(TAG_Traversal_CanStart_ClawRide);
        Availability.bCanStartClawRide = false;
    }
}

bool UQSCharacterClawRideComponent::LedgeConditionHolds(const UQuillstoneTraversalConditionSet* Condition, const FQuillstoneLedgeHit& Hit) const
{
    const AActor* Owner = GetOwner();
    const auto* Traversal = Owner ? Owner->FindComponentByClass<UQuillstoneTraversalComponent>() : nullptr;
    if (!Condition || !Traversal)
    {
        return false;
    }
    using V = EQuillstoneTraversalStateVariable;
    // Changes a copy of the traversal state, so the ledge values of this hit serve this one
    // question and do not reach the traversal component.
    FQuillstoneTraversalState TraversalState = Traversal->GetTraversalState();
    TraversalState.Set(V::LedgeDistance, Hit.Distance);
    TraversalState.Set(V::ActorLedgeAngle, Hit.ActorAngle);
    TraversalState.Set(V::InputLedgeAngle, Hit.InputAngle);
    return Condition->MatchesAny(TraversalState, nullptr, Cast<AQuillstoneCommonCharacterBase>(Owner));
}

FHitResult UQSCharacterClawRideComponent::MakeLedgeHit(const FQuillstoneLedgeHit& Hit) const
{
    // Builds an ordinary hit result from a ledge hit, for code that expects a sweep. Location and
    // impact point are the same, and the impact normal is straight up, as the hit is on the
    // ledge's top.
    FHitResult Out;
    const ACharacter* Owner = GetCharacter();
    const UCapsuleComponent* Capsule = Owner ? Owner->GetCapsuleComponent() : nullptr;
    // Without a capsule the trace starts at the hit itself and runs against the ledge normal.
    const FVector Start = Capsule ? Capsule->GetComponentLocation() : Hit.Location;
    const FVector Forward = Capsule ? Capsule->GetForwardVector() : Hit.Normal * -1.0;
    Out.bBlockingHit = true;
    Out.TraceStart = Start;
    Out.TraceEnd = Start + Forward * double(ClawRideCornerDistance);
    Out.Location = Hit.Location;
    Out.ImpactPoint = Hit.Location;
    Out.Normal = Hit.Normal;
    Out.ImpactNormal = WorldUp;
    Out.Distance = Hit.Distance;
    return Out;
}

void UQSCharacterClawRideComponent::OnFallingFromLedge()
{
    std::lock_guard Guard(Lock);
    UAbilitySystemComponent* Abilities = AbilitySystemOf(GetOwner());
    // With an ability system the tag alone decides; the setting counts only for owners that have
    // none.
    const bool bWanted = Abilities ? Abilities->GetTagCount(TAG_Traversal_ClawRide_ForceWhenFalling) > 0 : bShouldFallingFromLedgeStartClawRide;
    if (!bWanted)
    {
        return;
    }
    // Added only when absent, so the single removal in StartRide or UpdateClawRide takes it away
    // completely.
    if (Abilities && Abilities->GetTagCount(TAG_Traversal_WalkingOffLedge) == 0)
    {
        Abilities->AddLooseGameplayTag(TAG_Traversal_WalkingOffLedge);
    }
    // A fall can take over only from an idle state or a wall merely found; a running ride, search
    // or transition is left alone.
    if (State == ERide::Undefined || State == ERide::ClawRidePossible)
    {
        SetState(ERide::FallingFromLedge);
    }
}

bool UQSCharacterClawRideComponent::IsRidePossible() const
{
    // A wall must have been found and be reachable from here. At night anyone may ride, at other
    // times only a vampire.
    return Availability.bAvailable && !Availability.bBlockedFromLedge && State == ERide::ClawRidePossible && (Feedback.bNightPhase || IsVampireOwner(GetOwner()));
}

// Starts a ride if one is possible and otherwise a plain drop from the ledge. Returns true only
// for a ride, so false covers both a drop and a request without any ledge.
bool UQSCharacterClawRideComponent::RequestClawRide()
{
    std::lock_guard Guard(Lock);
    if (!Availability.bCanStartClawRide && !Availability.bInstantStartRequested)
    {
        return false;
    }
    if (IsRidePossible())
    {
        StartRide();
        return true;
    }
    StartDrop();
    return false;
}

// Starts a ride without a search, on the surface the anti-gravity walk already stands on. The wall
// fields StartRide relies on are filled in here instead.
void UQSCharacterClawRideComponent::StartFromAntiGrav(const FVector& SurfacePoint, const FVector& SurfaceNormal)
{
    std::lock_guard Guard(Lock);
    const ACharacter* Owner = GetCharacter();
    const UCapsuleComponent* Capsule = Owner ? Owner->GetCapsuleComponent() : nullptr;
    Wall.WallNormal = SurfaceNormal;
    Wall.WallPoint = SurfacePoint;
    Wall.SlideDirection = AlongWall(Wall.WallNormal);
    // The offset is the capsule's half height less its radius: with 90 and 30 the ride point lies
    // 60 down the slide from the surface point.
    Wall.RidePoint = SurfacePoint + Wall.SlideDirection * (Capsule ? double(Capsule->GetScaledCapsuleHalfHeight() - Capsule->GetScaledCapsuleRadius()) : 0.0);
    StartRide();
}

// Begins the ride on the wall held in the Wall fields, which must be set beforehand. The state has
// to change before the montage is played: without a usable montage, PlayTransitionMontage calls
// TransitionEnd at once, and that acts on the state.
void UQSCharacterClawRideComponent::StartRide()
{
    ACharacter* Owner = GetCharacter();
    bShouldRide = false;
    // Makes the next landing test run even before the ride input is pressed.
    Wall.bGroundTestDone = false;
    const UCapsuleComponent* Capsule = Owner ? Owner->GetCapsuleComponent() : nullptr;
    // Remembered for IsClimbPossible: climbing back is offered only to a rider who began upright,
    // not to one who came from a wall or ceiling.
    Wall.bStartedUpright = Capsule && Capsule->GetUpVector().Equals(WorldUp, 0.0001);
    if (UAbilitySystemComponent* Abilities = AbilitySystemOf(Owner))
    {
        Abilities->TryActivateAbilitiesByTag(TagsOf(TAG_Abilities_ClawRide));
    }
    TransitionTargetTransform = FTransform(Wall.WallNormal.Rotation().Quaternion(), Wall.RidePoint);
    // Flying has to be set before the montage, as PlayTransitionMontage opens the capsule's
    // collision only in the flying mode or with no mode.
    SetMovementMode(uint8(EMovementMode::MOVE_Flying));
    SetWarpTarget(TransitionTargetTransform);
    SetState(ERide::ClawRideStartTransition);
    RaiseRideEvent(true);
    if (auto* Game = Cast<AQuillstoneCharacterBase>(Owner))
    {
        Game->SetClawsExtended(true);
    }
    const auto* Anim = Owner && Owner->GetMesh() ? Cast<UOstraCharacterAnimInstance>(Owner->GetMesh()->GetAnimInstance()) : nullptr;
    PlayTransitionMontage(Anim && StartClawRideMontageSet ? Anim->SelectMontageFromSet(StartClawRideMontageSet) : nullptr);
    // One effect per ride is enough, so it is spawned only if none is held. TransitionEnd
    // activates it once the slide begins, and EndClawRide destroys it.
    if (SlideParticles && Owner && !Feedback.SlideParticlesComponent)
    {
        Feedback.SlideParticlesComponent = UNiagaraFunctionLibrary::SpawnSystemAttached(SlideParticles, Owner->GetCapsuleComponent(), NAME_None, FVector(), FRotator(),
                                                                              EAttachLocation::KeepRelativeOffset, false);
    }
    Availability.bInstantStartRequested = false;
    if (UAbilitySystemComponent* Abilities = AbilitySystemOf(Owner); Abilities && Abilities->GetTagCount(TAG_Traversal_WalkingOffLedge) > 0)
    {
        Abilities->RemoveLooseGameplayTag(TAG_Traversal_WalkingOffLedge);
    }
}

// Lets the character down from the ledge without a ride. The state is set before the montage for
// the same reason as in StartRide, and TransitionEnd then switches to falling.
void UQSCharacterClawRideComponent::StartDrop()
{
    ACharacter* Owner = GetCharacter();
    const UCapsuleComponent* Capsule = Owner ? Owner->GetCapsuleComponent() : nullptr;
    SetMovementMode(uint8(EMovementMode::MOVE_Flying));
    SetState(ERide::DropTransition);
    const auto* Anim = Owner && Owner->GetMesh() ? Cast<UOstraCharacterAnimInstance>(Owner->GetMesh()->GetAnimInstance()) : nullptr;
    UAnimMontage* Montage = Anim && StartDropMontageSet ? Anim->SelectMontageFromSet(StartDropMontageSet) : nullptr;
    const double R = Capsule ? Capsule->GetScaledCapsuleRadius() : 0.0;
    const double H = Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0;
    const FVector Normal = Wall.LedgeHit.Normal;
    const FQuat Facing = FQuat::FromXZ(Normal * -1.0, WorldUp);
    // The montage's own warp targets sit in the frame of the ledge below the capsule; the first is the target place.
    const FTransform LedgeFrame(Facing, Wall.LedgeHit.Location - Normal * R - WorldUp * H);
    auto* Warping = Owner ? Owner->FindComponentByClass<UMotionWarpingComponent>() : nullptr;
    const FVector MeshOffset = Owner && Owner->GetMesh() ? Owner->GetMesh()->GetRelativeLocation() : FVector();
    bool bFromMontage = false;
    for (const UAnimMetaData* Data : Montage ? Montage->MetaData : std::vector<UAnimMetaData*>())
    {
        const auto* Traversal = Cast<UQuillstoneTraversalAnimMetaData>(Data);
        for (const FInstancedStruct& Item : Traversal ? Traversal->ExtraData : std::vector<FInstancedStruct>())
        {
            const auto* Target = Item.GetMemory() ? Item.GetPtr<FQuillstoneTraversalExtraData_WarpTargetTransform>() : nullptr;
            if (!Target)
            {
                continue;
            }
            // The relative transform is applied first and the ledge's frame after it, which
            // carries the montage's own coordinates into the world.
            const FTransform Placed = Target->LedgeRelativeTransform * LedgeFrame;
            // Only the first target gives the place the character takes if no montage can play;
            // the others serve the warping alone.
            if (!bFromMontage)
            {
                TransitionTargetTransform = Placed;
                MontageWatch.bTransitionTargetSet = true;
                bFromMontage = true;
            }
            if (Warping)
            {
                Warping->AddOrUpdateWarpTargetFromTransform(Target->WarpTargetName,
                                                            FTransform(Placed.GetRotation(), Placed.GetLocation() + Placed.GetRotation().RotateVector(MeshOffset)));
                // The names are collected so that TransitionEnd can remove these targets again.
                MontageWatch.MontageWarpTargets.push_back(Target->WarpTargetName);
            }
        }
    }
    // Without targets in the montage, a place is worked out from the capsule. With R = 30 and H =
    // 90 it lies 61 out from the ledge and 180 below the hit.
    if (!bFromMontage)
    {
        TransitionTargetTransform = FTransform(Facing, Wall.LedgeHit.Location - Normal * (2.0 * R + 1.0) - WorldUp * (2.0 * H));
        SetWarpTarget(TransitionTargetTransform);
    }
    PlayTransitionMontage(Montage);
    Availability.bInstantStartRequested = false;
}

// --- inputs ---

void UQSCharacterClawRideComponent::OnClawRideInput(bool bValue)
{
    std::lock_guard Guard(Lock);
    // Stored in any state, because TransitionEnd looks at it to decide whether the ride starts
    // moving at once. Montage and feedback follow only when a ride is ready.
    bShouldRide = bValue;
    if (State != ERide::Ready || !IsActive())
    {
        return;
    }
    const ACharacter* Owner = GetCharacter();
    UAnimInstance* Anim = Owner && Owner->GetMesh() ? Owner->GetMesh()->GetAnimInstance() : nullptr;
    if (UAnimMontage* Montage = bValue ? StartRidingMontage : StopRidingMontage; Anim && Montage)
    {
        Anim->Montage_Play(Montage, 1.0f);
    }
    SetSlideFeedback(bValue);
}

void UQSCharacterClawRideComponent::OnJumpInput(bool bValue)
{
    std::lock_guard Guard(Lock);
    // Only the press counts, and without a montage for it there is no jump at all.
    if (!IsActive() || !bValue || State != ERide::Ready || !JumpAwayMontage)
    {
        return;
    }
    SetState(ERide::JumpAwayTransition);
    StopSlideParticles();
    SetMovementMode(uint8(EMovementMode::MOVE_Flying));
    PlayTransitionMontage(JumpAwayMontage);
    Availability.bInstantStartRequested = false;
}

// Climbing back needs a ready ride that began upright and a character still within reach of the
// ledge place stored by the search.
bool UQSCharacterClawRideComponent::IsClimbPossible() const
{
    const AActor* Owner = GetOwner();
    return State == ERide::Ready && Wall.bStartedUpright && Owner &&
           FVector::Dist(Owner->GetActorLocation(), TransitionStartTransform.GetLocation()) <= MaxClimbUpDistance;
}

// The flag is the answer of the last wall probe; component and stamina are looked up afresh.
bool UQSCharacterClawRideComponent::IsAntiGravPossibleNow() const
{
    const AActor* Owner = GetOwner();
    const UAbilitySystemComponent* Abilities = AbilitySystemOf(Owner);
    return FindAntiGravComponent(Owner) && Abilities && Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetStaminaAttribute()) > 0.0f &&
           bAntiGravPossible;
}

// One input serves two ways out, and climbing back to the ledge comes before the anti-gravity
// walk. Returns true only for the climb.
bool UQSCharacterClawRideComponent::OnAntiGravInput(bool bValue)
{
    std::lock_guard Guard(Lock);
    ACharacter* Owner = GetCharacter();
    if (IsClimbPossible())
    {
        SetState(ERide::ClimbTransition);
        StopSlideParticles();
        // The stored ledge place becomes the target before the line further down overwrites it
        // with the character's present place. Swapped round, the climb would lead nowhere.
        TransitionTargetTransform = TransitionStartTransform;
        SetMovementMode(uint8(EMovementMode::MOVE_Flying));
        SetWarpTarget(TransitionTargetTransform);
        TransitionStartTransform = Owner->GetActorTransform();
        Owner->UnCrouch();
        PlayTransitionMontage(ClimbMontage);
        RaiseRideEvent(false);
        return true;
    }
    if (IsAntiGravPossibleNow())
    {
        // Only a request: the next update calls StartToAntiGrav, and a probe still waiting sees
        // the changed state and gives up.
        SetState(ERide::AntiGravPossible);
    }
    return false;
}

void UQSCharacterClawRideComponent::OnHitReceived(AActor* Instigator)
{
    // A hit without an instigator does not end the ride.
    if (Instigator)
    {
        ExitClawRideGracefully();
    }
}

// Asks for the ride to end and leaves the work to the next update, which is why the worker can
// call it too. An end transition already running is left to finish, since TransitionEnd ends the
// ride anyway.
void UQSCharacterClawRideComponent::ExitClawRideGracefully()
{
    std::lock_guard Guard(Lock);
    if (State != ERide::Undefined && !IsInRideTransition())
    {
        SetState(ERide::Exiting);
    }
}

bool UQSCharacterClawRideComponent::IsInRideTransition() const { return IsEndTransition(State); }

// --- transitions out ---

void UQSCharacterClawRideComponent::StartToAntiGrav()
{
    ACharacter* Owner = GetCharacter();
    UQSCharacterAntiGravComponent* AntiGrav = FindAntiGravComponent(Owner);
    const UCapsuleComponent* Capsule = Owner ? Owner->GetCapsuleComponent() : nullptr;
    // Either could be gone since the input was accepted; the ride then simply ends.
    if (!AntiGrav || !Capsule)
    {
        SetState(ERide::Exiting);
        return;
    }
    if (UAbilitySystemComponent* Abilities = AbilitySystemOf(Owner))
    {
        const FGameplayTagContainer Shadowstep = TagsOf(TAG_Abilities_Shadowstep);
        Abilities->CancelAbilities(&Shadowstep);
    }
    StopSlideParticles();
    const double MeshZ = Owner->GetMesh() ? Owner->GetMesh()->GetRelativeLocation().Z : 0.0;
    const FVector Location =
        Wall.WallPoint + Wall.WallNormal * (double(Capsule->GetScaledCapsuleHalfHeight() - Capsule->GetScaledCapsuleRadius()) + MeshZ + 2.15);
    // The wall's normal becomes the character's up and the world's down its forward, so it stands
    // on the wall looking towards the ground.
    TransitionTargetTransform = FTransform(FQuat::FromXZ(WorldDown, Wall.WallNormal), Location);
    SetMovementMode(uint8(EMovementMode::MOVE_Flying));
    SetWarpTarget(TransitionTargetTransform);
    // Set before BeginSurfaceTransition and the montage, so that whatever either calls back into
    // finds the new state.
    SetState(ERide::ToAntiGravTransition);
    AntiGrav->BeginSurfaceTransition(Wall.WallHit, Wall.WallNormal, EQuillstoneAntiGravStartTransitionType::ClawRide);
    PlayTransitionMontage(ClawRideToAntiGravMontage);
}

void UQSCharacterClawRideComponent::StartLanding()
{
    ACharacter* Owner = GetCharacter();
    // The landing place comes from the sweeps of the last probe, so no records means nothing to
    // land on.
    if (!Owner || Geom.Num() == 0)
    {
        SetState(ERide::Exiting);
        return;
    }
    // Record 0 is the landing sweep, because ProbeRide runs TestLanding before any other trace.
    const FOstraGeomRecordView First = Geom.GetRecord(0);
    FVector Landing = First.Location;
    // The sweep began inside the ground, so its own place is no use. The second sweep's is taken
    // if it hit; otherwise the character is pushed out along the normal by the penetration depth.
    if (First.bStartPenetrating)
    {
        const FOstraGeomRecordView Second = Geom.GetRecord(1);
        Landing = Geom.Num() > 1 && Second.bBlockingHit ? Second.Location : First.Location + First.Normal * double(Geom.GetTraceRecord(0).Hit.PenetrationDepth);
    }
    StopSlideParticles();
    TransitionStartTransform = Owner->GetActorTransform();
    const FVector Forward = HorizontalUnitOrZero(Owner->GetActorForwardVector());
    // Keeps the present heading but stands the character upright. If it looks straight up or down
    // there is no heading, and its rotation is kept.
    const FQuat Facing = Forward.IsNearlyZero() ? Owner->GetActorQuat() : FQuat::FromXZ(Forward, WorldUp);
    const UCapsuleComponent* Capsule = Owner->GetCapsuleComponent();
    // The target is the capsule's centre, so its half height is added to the ground point: with 90
    // it ends 92.15 above.
    TransitionTargetTransform = FTransform(Facing, Landing + WorldUp * (double(Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0f) + 2.15));
    // Started inside the ground, the mode is none, which lets PlayTransitionMontage open the
    // capsule's collision and so frees the character. Otherwise it lands in the falling mode with
    // collision left on.
    SetMovementMode(uint8(First.bStartPenetrating ? EMovementMode::MOVE_None : EMovementMode::MOVE_Falling));
    SetWarpTarget(TransitionTargetTransform);
    SetState(ERide::LandTransition);
    PlayTransitionMontage(EndDropMontage);
    RaiseRideEvent(false);
}

// Plays a transition's montage and runs the timeline alongside it, so that TransitionEnd comes
// when the blend-out begins. State, movement mode and target must be set before the call, because
// it may finish the transition before returning.
void UQSCharacterClawRideComponent::PlayTransitionMontage(UAnimMontage* Montage)
{
    ACharacter* Owner = GetCharacter();
    UAnimInstance* Anim = Owner && Owner->GetMesh() ? Owner->GetMesh()->GetAnimInstance() : nullptr;
    // A negative trigger time means that the montage sets none, and its default blend-out time is
    // used.
    const float BlendOut = Montage ? (Montage->BlendOutTriggerTime >= 0.0f ? Montage->BlendOutTriggerTime : Montage->GetDefaultBlendOutTime()) : 0.0f;
    const float Span = Montage ? Montage->GetPlayLength() - BlendOut : 0.0f;
    // A montage that is all blend-out has no time to run its timeline over: the transition ends at once. Without a
    // montage to carry it, the character takes the transition's target place at once, as the warp would have.
    if (!Montage || !Anim || !TransitionTimeline || !(Span > 0.0f))
    {
        // Only a target set for this transition counts. A jump away sets none, so the character
        // then stays where it is.
        if (MontageWatch.bTransitionTargetSet && Owner)
        {
            Owner->SetActorLocation(TransitionTargetTransform.GetLocation());
        }
        TransitionEnd();
        return;
    }
    // The timeline is one second long. A montage of 2.5 s with 0.5 s of blend-out leaves 2 s, so a
    // rate of 0.5 ends the timeline just as the blend-out starts.
    TransitionTimeline->SetPlayRate(1.0f / Span);
    TransitionTimeline->PlayFromStart();
    MontageWatch.TransitionMontage = Montage;
    Anim->Montage_Play(Montage, 1.0f);
    const FAnimMontageInstance* Instance = Anim->GetActiveInstanceForMontage(Montage);
    MontageWatch.MontageInstanceId = Instance ? Instance->GetInstanceID() : -1;
    if (MontageWatch.BoundAnimInstance.Get() != Anim)
    {
        UnbindMontageHandlers();
        MontageWatch.BoundAnimInstance = Anim;
        MontageWatch.NotifyHandle = Anim->OnPlayMontageNotifyBegin.AddUObject(this, &UQSCharacterClawRideComponent::OnMontageNotifyBegin);
        MontageWatch.BlendedInHandle = Anim->OnMontageBlendedIn.AddUObject(this, &UQSCharacterClawRideComponent::OnMontageBlendedIn);
    }
    // These three lead away from the wall, so sound and vibration of the slide stop as the montage
    // starts and not when it ends.
    if (State == ERide::ToAntiGravTransition || State == ERide::LandTransition || State == ERide::JumpAwayTransition)
    {
        SetSlideFeedback(false);
    }
    const UCharacterMovementComponent* Movement = Owner->GetCharacterMovement();
    // In these modes the montage alone moves the character, so blocking by walls or pawns would
    // hold it back. In other modes collision stays as it is.
    if (Movement && (Movement->MovementMode == EMovementMode::MOVE_None || Movement->MovementMode == EMovementMode::MOVE_Flying))
    {
        if (UCapsuleComponent* Capsule = Owner->GetCapsuleComponent())
        {
            for (const int32 Channel : TransitionChannels)
            {
                Capsule->SetCollisionResponseToChannel(ECollisionChannel(Channel), ECollisionResponse::ECR_Overlap);
            }
            // Tells RestoreCapsuleResponses that there is something to undo.
            Feedback.bCapsuleOverlapSet = true;
        }
    }
}

// May be called more than once for a transition, as the flag lets only the first call act. The
// channels are set to block whatever they were before.
void UQSCharacterClawRideComponent::RestoreCapsuleResponses()
{
    if (!Feedback.bCapsuleOverlapSet)
    {
        return;
    }
    Feedback.bCapsuleOverlapSet = false;
    const ACharacter* Owner = GetCharacter();
    if (UCapsuleComponent* Capsule = Owner ? Owner->GetCapsuleComponent() : nullptr)
    {
        for (const int32 Channel : TransitionChannels)
        {
            Capsule->SetCollisionResponseToChannel(ECollisionChannel(Channel), ECollisionResponse::ECR_Block);
        }
    }
}

void UQSCharacterClawRideComponent::UnbindMontageHandlers()
{
    if (UAnimInstance* Anim = MontageWatch.BoundAnimInstance.Get())
    {
        Anim->OnPlayMontageNotifyBegin.Remove(MontageWatch.NotifyHandle);
        Anim->OnMontageBlendedIn.Remove(MontageWatch.BlendedInHandle);
    }
    MontageWatch.BoundAnimInstance.Reset();
    MontageWatch.NotifyHandle = FDelegateHandle();
    MontageWatch.BlendedInHandle = FDelegateHandle();
    MontageWatch.MontageInstanceId = -1;
}

// Finishes a transition, called by the timeline or straight from PlayTransitionMontage. It clears
// up what the transition set, then goes on by state: a drop ends in a fall, an end transition ends
// the ride, and a start makes the ride ready.
void UQSCharacterClawRideComponent::TransitionEnd()
{
    std::lock_guard Guard(Lock);
    RestoreCapsuleResponses();
    UnbindMontageHandlers();
    MontageWatch.TransitionMontage = nullptr;
    SetMovementMode(uint8(EMovementMode::MOVE_None));
    // Sent while the state still names the transition, so the second argument can say whether a
    // ride is now starting.
    ClawRideEvents.OnTransitionEnd.Broadcast(false, State == ERide::ClawRideStartTransition);
    if (ACharacter* Owner = GetCharacter())
    {
        if (auto* Warping = Owner->FindComponentByClass<UMotionWarpingComponent>())
        {
            // Warp targets left in place could pull a later montage to an old spot.
            if (!MontageWatch.PlacedWarpTarget.IsNone())
            {
                Warping->RemoveWarpTarget(MontageWatch.PlacedWarpTarget);
            }
            for (const FName& Name : MontageWatch.MontageWarpTargets)
            {
                Warping->RemoveWarpTarget(Name);
            }
        }
    }
    MontageWatch.PlacedWarpTarget = FName();
    MontageWatch.MontageWarpTargets.clear();
    // Cleared so that a later transition without a target of its own does not jump to this one's
    // place.
    MontageWatch.bTransitionTargetSet = false;
    if (State == ERide::DropTransition)
    {
        if (ACharacter* Owner = GetCharacter())
        {
            Owner->UnCrouch();
        }
        SetMovementMode(uint8(EMovementMode::MOVE_Falling));
        SetState(ERide::Undefined);
        return;
    }
    if (IsInRideTransition())
    {
        EndClawRide();
        return;
    }
    // From here on each update moves the ride and launches a probe. The movement mode stays at
    // none, set above, since RideStep places the character itself.
    SetState(ERide::Ready);
    LinkLayers();
    if (bShouldRide)
    {
        // The starting speed is a share of full speed, as it goes into the speed factor, which
        // Slide keeps between 0 and 1.
        Wall.SpeedFactor = StartingSpeed;
        SetSlideFeedback(true);
    }
    else
    {
        Wall.SpeedFactor = 0.0f;
    }
    if (Feedback.SlideParticlesComponent)
    {
        Feedback.SlideParticlesComponent->Activate();
    }
}

// Takes down everything a ride has set up, whether it ended through a transition, a lost wall or
// an early exit. It also copes with being called in the middle of a transition.
void UQSCharacterClawRideComponent::EndClawRide()
{
    ACharacter* Owner = GetCharacter();
    // Kept because the choice between walking and falling below depends on how the ride ended.
    const ERide Ending = State;
    if (TransitionTimeline && TransitionTimeline->IsPlaying())
    {
        // Stopped first, so that its finish handler does not call TransitionEnd for a transition
        // that was cut off.
        TransitionTimeline->Stop();
        UAnimInstance* Anim = Owner && Owner->GetMesh() ? Owner->GetMesh()->GetAnimInstance() : nullptr;
        if (Anim && MontageWatch.TransitionMontage)
        {
            Anim->Montage_Stop(MontageWatch.TransitionMontage->GetDefaultBlendOutTime(), MontageWatch.TransitionMontage);
        }
        // Whoever waits on the transition hears that it was cut off.
        ClawRideEvents.OnTransitionEnd.Broadcast(true, false);
    }
    MontageWatch.TransitionMontage = nullptr;
    RestoreCapsuleResponses();
    UnbindMontageHandlers();
    if (UAbilitySystemComponent* Abilities = AbilitySystemOf(Owner))
    {
        const FGameplayTagContainer Ride = TagsOf(TAG_Abilities_ClawRide);
        Abilities->CancelAbilities(&Ride);
    }
    if (Feedback.SlideParticlesComponent)
    {
        Feedback.SlideParticlesComponent->Deactivate();
        Feedback.SlideParticlesComponent->DestroyComponent();
        Feedback.SlideParticlesComponent = nullptr;
    }
    Wall.RideInput = FVector();
    Wall.SpeedFactor = 0.0f;
    bAntiGravPossible = false;
    SetSlideFeedback(false);
    if (auto* Game = Cast<AQuillstoneCharacterBase>(Owner))
    {
        Game->SetClawsExtended(false);
    }
    RaiseRideEvent(false);
    if (Owner)
    {
        Owner->UnCrouch();
    }
    const UQSCharacterAntiGravComponent* AntiGrav = FindAntiGravComponent(Owner);
    // After a landing, a climb or a change to the anti-gravity walk there is ground underfoot; in
    // all other cases the character falls.
    const bool bWalk = (AntiGrav && AntiGrav->GetAntiGravModeEnabled()) || Ending == ERide::LandTransition || Ending == ERide::ClimbTransition;
    SetMovementMode(uint8(bWalk ? EMovementMode::MOVE_Walking : EMovementMode::MOVE_Falling));
    UnlinkLayers();
    if (UCharacterMovementComponent* Movement = Owner ? Owner->GetCharacterMovement() : nullptr)
    {
        // Only the vertical speed is carried on. A ride at (100, 0, -400) leaves the character
        // with (0, 0, -400), so a fall goes on smoothly without a sideways push.
        Movement->Velocity = FVector(0, 0, Wall.RideVelocity.Z);
    }
    // Comes last: only now can the next update begin a new search.
    SetState(ERide::Undefined);
}

void UQSCharacterClawRideComponent::OnMontageBlendedIn(UAnimMontage* Montage)
{
    std::lock_guard Guard(Lock);
    // Links the ride's animation layers as soon as the start montage covers the pose. The later
    // call in TransitionEnd then finds them linked and does nothing.
    if (Montage && Montage == MontageWatch.TransitionMontage && State == ERide::ClawRideStartTransition)
    {
        LinkLayers();
    }
}

void UQSCharacterClawRideComponent::OnMontageNotifyBegin(FName NotifyName, const FBranchingPointNotifyPayload& Payload)
{
    std::lock_guard Guard(Lock);
    if (Payload.MontageInstanceID != MontageWatch.MontageInstanceId || NotifyName != GetDefault<UPlayerConfigSettings>()->TransitionEndNotifyName)
    {
        return;
    }
    RestoreCapsuleResponses();
    if (State == ERide::ToAntiGravTransition || State == ERide::ClimbTransition || State == ERide::JumpAwayTransition)
    {
        SetMovementMode(uint8(EMovementMode::MOVE_Falling));
    }
}

// --- helpers of the transitions ---

void UQSCharacterClawRideComponent::SetMovementMode(uint8 Mode)
{
    const ACharacter* Owner = GetCharacter();
    if (UCharacterMovementComponent* Movement = Owner ? Owner->GetCharacterMovement() : nullptr)
    {
        Movement->SetMovementMode(EMovementMode(Mode));
    }
}

void UQSCharacterClawRideComponent::SetWarpTarget(const FTransform& Transform)
{
    // Set even if there is no warping component, because PlayTransitionMontage may have to put the
    // character at the target directly.
    MontageWatch.bTransitionTargetSet = true;
    const ACharacter* Owner = GetCharacter();
    auto* Warping = Owner ? Owner->FindComponentByClass<UMotionWarpingComponent>() : nullptr;
    if (!Warping)
    {
        return;
    }
    // The warp moves the mesh, which sits below the capsule centre.
    const FVector MeshOffset = Owner->GetMesh() ? Owner->GetMesh()->GetRelativeLocation() : FVector();
    MontageWatch.PlacedWarpTarget = GetDefault<UPlayerConfigSettings>()->TransitionWarpTargetName;
    // The offset is turned with the target's rotation first, so that it also holds for a character
    // standing on a wall.
    Warping->AddOrUpdateWarpTargetFromTransform(MontageWatch.PlacedWarpTarget,
                                                FTransform(Transform.GetRotation(), Transform.GetLocation() + Transform.GetRotation().RotateVector(MeshOffset)));
}

// Stops the effect but keeps the component; EndClawRide destroys it.
void UQSCharacterClawRideComponent::StopSlideParticles()
{
    if (Feedback.SlideParticlesComponent)
    {
        Feedback.SlideParticlesComponent->Deactivate();
    }
}

void UQSCharacterClawRideComponent::LinkLayers()
{
    const ACharacter* Owner = GetCharacter();
    UAnimInstance* Anim = Owner && Owner->GetMesh() ? Owner->GetMesh()->GetAnimInstance() : nullptr;
    // The handle serves as a mark only: -1 means not linked and 1 linked. It keeps the layers from
    // being linked twice, as two places ask for it.
    if (Feedback.LinkedLayersHandle == -1 && ClawRideLayers && Anim)
    {
        Anim->LinkAnimClassLayers(ClawRideLayers);
        Feedback.LinkedLayersHandle = 1;
    }
}

void UQSCharacterClawRideComponent::UnlinkLayers()
{
    const ACharacter* Owner = GetCharacter();
    UAnimInstance* Anim = Owner && Owner->GetMesh() ? Owner->GetMesh()->GetAnimInstance() : nullptr;
    if (Feedback.LinkedLayersHandle != -1 && Anim)
    {
        Anim->UnlinkAnimClassLayers(ClawRideLayers);
    }
    // Cleared even when there is no animation instance to unlink from, so the next ride can link
    // again.
    Feedback.LinkedLayersHandle = -1;
}

void UQSCharacterClawRideComponent::SetSlideFeedback(bool bOn)
{
    // Repeated calls change nothing, which matters as several steps of ending a ride switch the
    // feedback off. Without this the stop sound would play each time.
    if (Feedback.bSlideFeedbackOn == bOn)
    {
        return;
    }
    Feedback.bSlideFeedbackOn = bOn;
    if (bOn)
    {
        if (UGamepadVibrationSubsystem* Vibration = UGamepadVibrationSubsystem::Get(this))
        {
            // The named effect takes precedence over the asset. The stop branch chooses in the
            // same order, so that it stops the effect that was started.
            if (!EffectName.IsNone())
            {
                Vibration->PlayDataTableVibration(EffectName, true, false);
            }
            else if (Effect)
            {
                Vibration->PlayVibration(Effect, true, false);
            }
        }
    }
    else if (UGamepadVibrationSubsystem* Vibration = UGamepadVibrationSubsystem::Get(this))
    {
        if (!EffectName.IsNone())
        {
            Vibration->StopDataTableVibration(EffectName);
        }
        else if (Effect)
        {
            Vibration->StopVibration(Effect);
        }
    }
    const auto* Game = Cast<AQuillstoneCharacterBase>(GetOwner());
    UAkComponent* Audio = Game ? Game->AkComponent : nullptr;
    if (const UAkAudioEvent* Sound = bOn ? StartRidingSoundEvent : StopRidingSoundEvent; Audio && Sound)
    {
        Audio->PostAkEvent(Sound);
    }
}

void UQSCharacterClawRideComponent::RaiseRideEvent(bool bStart) const
{
    if (auto* Player = Cast<AQuillstonePlayerCharacter>(GetOwner()))
    {
        bStart ? Player->OnClawRideStart() : Player->OnClawRideEnd();
    }
}

// --- prompts ---

bool UQSCharacterClawRideComponent::IsLedgeLookingDownAllowed() const
{
    const ACharacter* Owner = GetCharacter();
    const UCharacterMovementComponent* Movement = Owner ? Owner->GetCharacterMovement() : nullptr;
    // A ride that is ready has no movement mode, so it passes this test and still gets its
    // prompts, while falling and transitions that fly do not.
    if (!Movement || Movement->MovementMode == EMovementMode::MOVE_Falling || Movement->MovementMode == EMovementMode::MOVE_Flying)
    {
        return false;
    }
    const auto* Controller = Cast<APlayerController>(Owner->GetController());
    if ((Controller && Controller->IsInCinematicMode()) || (TransitionTimeline && TransitionTimeline->IsPlaying()))
    {
        return false;
    }
    if (const auto* Activator = Owner->FindComponentByClass<UPlayerInteractableActivatorComponent>(); Activator && Activator->IsInteractionRunning())
    {
        return false;
    }
    const auto* Fighter = Cast<ICombatComponentGetterInterface>(Owner);
    if (const UCombatComponentBase* Combat = Fighter ? Fighter->GetCombatComponent() : nullptr; Combat && Combat->IsActive())
    {
        return false;
    }
    if (const UAbilitySystemComponent* Abilities = AbilitySystemOf(Owner); Abilities && Abilities->HasMatchingGameplayTag(TAG_Character_State_Focus))
    {
        return false;
    }
    // A vampire with no wall found gets no prompt at all, whereas others may still be shown the
    // variant without a ride.
    return !(IsVampireOwner(Owner) && State == ERide::Undefined);
}

AQuillstoneHUDBase* UQSCharacterClawRideComponent::GetLocalHUD() const
{
    const ACharacter* Owner = GetCharacter();
    // Prompts belong to the player at this machine, so characters controlled elsewhere yield no
    // HUD.
    if (!Owner || !Owner->IsLocallyControlled())
    {
        return nullptr;
    }
    const auto* Controller = Cast<APlayerController>(Owner->GetController());
    return Controller ? Cast<AQuillstoneHUDBase>(Controller->GetHUD()) : nullptr;
}

// Works out the prompt that fits the situation and passes it to the HUD only when it changes.
// Later checks override earlier ones: a wish to start, then looking down in progress, then a ready
// ride.
void UQSCharacterClawRideComponent::UpdatePrompt()
{
    const AActor* Owner = GetOwner();
    const bool bVampire = IsVampireOwner(Owner);
    // Here only a vampire counts as able to ride, so others see the prompt without a ride even at
    // night.
    const bool bRidePossible = bVampire && IsRidePossible();
    EPrompt Next = EPrompt::NoPrompt;
    if (IsLedgeLookingDownAllowed())
    {
        const UQSCharacterAntiGravComponent* AntiGrav = FindAntiGravComponent(Owner);
        const bool bPending = (Availability.bCanStartClawRide || Availability.bInstantStartRequested) && !(AntiGrav && AntiGrav->GetAntiGravModeEnabled());
        if (bPending)
        {
            Next = bRidePossible ? EPrompt::WantsLLD : EPrompt::WantsLLDNoClawRide;
        }
        const UAbilitySystemComponent* Abilities = AbilitySystemOf(Owner);
        if (Abilities && Abilities->GetTagCount(TAG_Abilities_ClawRideLLD) == 1)
        {
            Next = bRidePossible ? EPrompt::LLDInProgress : EPrompt::LLDInProgressNoClawRide;
        }
        if (State == ERide::Ready)
        {
            // Asked in the same order as in OnAntiGravInput, so the prompt names the action that
            // the input will carry out.
            if (IsClimbPossible())
            {
                Next = bShouldRide ? EPrompt::ClimbUp : EPrompt::NotMovingAndClimbUp;
            }
            else if (IsAntiGravPossibleNow())
            {
                Next = bShouldRide ? EPrompt::AntiGrav : EPrompt::NotMovingAndAntiGrav;
            }
            else if (!bShouldRide)
            {
                Next = EPrompt::NotMoving;
            }
            else
            {
                // Riding with neither way out available leaves the prompt shown last as it is.
                Next = Feedback.PromptState;
            }
        }
    }
    if (Next == Feedback.PromptState)
    {
        return;
    }
    // Remembered even if there is no HUD at the moment, so the same prompt is not offered again
    // when one appears.
    Feedback.PromptState = Next;
    AQuillstoneHUDBase* HUD = GetLocalHUD();
    if (!HUD)
    {
        return;
    }
    const auto* Controller = Cast<AQuillstonePlayerControllerBase>(GetCharacter()->GetController());
    const UPlayerInputConfig* Input = Controller ? Controller->PlayerInputConfig : nullptr;
    // Picks an action by a pointer to the config's member; without a config the prompt is built
    // with no action.
    const auto Prompt = [Input](const UInputAction* UPlayerInputConfig::*Action, int32 Mask = 0) { return FActionPrompt{Input ? Input->*Action : nullptr, Mask}; };
    const auto Text = [this](const char* Key) { return FText::FromStringTable(Feedback.StringTableId, Key); };
    const FText Start = Text(bRidePossible ? "ClawRideStartFromLLD" : "ClawRideStartFromLLD_Human");
    switch (Next)
    {
    case EPrompt::NoPrompt: HUD->SetInputPromptEnabled(false, FActionPrompt{}, FText(), FActionPrompt{}, FText()); return;
    case EPrompt::WantsLLD:
    case EPrompt::WantsLLDNoClawRide:
        HUD->SetInputPromptEnabled(true, Prompt(&UPlayerInputConfig::CrouchInputAction), Start, Prompt(&UPlayerInputConfig::ClawRideLLDInputAction),
                                   Text("ClawRidePromptLLD"));
        return;
    case EPrompt::LLDInProgress:
    case EPrompt::LLDInProgressNoClawRide:
        HUD->SetInputPromptEnabled(true, Prompt(&UPlayerInputConfig::CrouchInputAction), Start, Prompt(&UPlayerInputConfig::MoveInputAction, 2),
                                   Text("ClawRideStopLLD"));
        return;
    case EPrompt::NotMoving:
        HUD->SetInputPromptEnabled(true, Prompt(&UPlayerInputConfig::CrouchInputAction), Text("ClawRideStart"), FActionPrompt{}, FText());
        return;
    case EPrompt::ClimbUp:
    case EPrompt::AntiGrav:
        HUD->SetInputPromptEnabled(true, FActionPrompt{}, FText(), Prompt(&UPlayerInputConfig::AntiGravInputAction),
                                   Text(Next == EPrompt::ClimbUp ? "ClawRideClimbUp" : "ClawRideAntiGrav"));
        return;
    case EPrompt::NotMovingAndClimbUp:
    case EPrompt::NotMovingAndAntiGrav:
        HUD->SetInputPromptEnabled(true, Prompt(&UPlayerInputConfig::CrouchInputAction), Text("ClawRideStart"), Prompt(&UPlayerInputConfig::AntiGravInputAction),
                                   Text(Next == EPrompt::NotMovingAndClimbUp ? "ClawRideClimbUp" : "ClawRideAntiGrav"));
        return;
    }
}

// --- readers ---

bool UQSCharacterClawRideComponent::GetBestDirectionFromLedge(FVector& OutBestDirection) const
{
    std::lock_guard Guard(Lock);
    // Before any ledge has been stored there is no direction to give, and the output is left
    // untouched.
    if (!Wall.LedgeHit.bBlockingHit || Wall.LedgeHit.bStartPenetrating)
    {
        return false;
    }
    // The stored normal points back from the edge, so its reverse leads out over the drop.
    OutBestDirection = Wall.LedgeHit.Normal * -1.0;
    return true;
}

FVector UQSCharacterClawRideComponent::GetRidePoint() const
{
    // Read under the lock because a background probe may be writing the vector, and a reader could
    // otherwise get parts of two different points.
    std::lock_guard Guard(Lock);
    return Wall.RidePoint;
}

FVector UQSCharacterClawRideComponent::GetWallNormal() const
{
    std::lock_guard Guard(Lock);
    return Wall.WallNormal;
}
