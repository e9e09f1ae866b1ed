// The shadowstep's step: aiming on and off, the prompts, the move along the timeline, the montages, the camera,
// the characters passed on the way, the combat snap-behind and the hand-over to anti-gravity walking.
#include "Abilities/AbilitySystemComponent.h"
#include "Achievements/VantrelAchievementTags.h"
#include "OVVoiceManager.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayAbility.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/EnvironmentQuery/EnvQueryManager.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify.h"
#include "Animation/MotionWarpingComponent.h"
#include "Audio/AkComponent.h"
#include "Camera/OstraCameraComponent.h"
#include "Characters/Components/QSCharacterClawRideComponent.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Components/CombatComponentBase.h"
#include "Components/PlayerCombatComponent.h"
#include "Content/Curves.h"
#include "Data/CombatAction.h"
#include "Core/Text.h"
#include "FactsDB.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/PlayerController.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/TimelineComponent.h"
#include "Framework/World.h"
#include "GameFramework/QuillstonePlayerControllerBase.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "OstraAISendEvent.h"
#include "OstraAITags.h"
#include "OstraCharacterMovement.h"
#include "QuestSystemInterface.h"
#include "QuillstoneSharedHelpers.h"
#include "Subsystems/CombatSubsystem.h"
#include "Tags/NativeGameplayTags.h"
#include "Traversal/QuillstoneTraversalMontageSet.h"
#include "Traversal/TraversalConsoleVariables.h"
#include "UI/QuillstoneHUDBase.h"
#include "VantrelAbilityTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelStringTableLoader.h"

#include <cmath>
#include <limits>

// The enemies no combat step snaps behind (the metres a step covers go to the achievements' LikeShadow fact).
QS_DEFINE_NATIVE_TAG(TAG_Combat_EnemyTags_NoCombatShadowstep, "Combat.EnemyTags.NoCombatShadowstep");

namespace
{
using QuillstoneShared::WorldUp;
constexpr ECollisionChannel ChannelWorldStatic = ECollisionChannel(0);
constexpr ECollisionChannel ChannelCharacters = ECollisionChannel(15);
constexpr ECollisionChannel ChannelTraversal = ECollisionChannel(18);
constexpr ECollisionChannel ChannelPawnBlock = ECollisionChannel(19);

// Drops the height before normalising: (3, 4, 10) becomes (0.6, 0.8, 0). A purely vertical or zero
// vector gives the zero vector, so a caller that needs a direction has to test for it, as
// PassThroughCharacters does before it turns the owner.
FVector HorizontalSafeNormal(const FVector& V) { return FVector(V.X, V.Y, 0.0).GetSafeNormal(); }

// Without a string table the key itself becomes the visible text, so a prompt is still shown, only
// untranslated.
FText TraversalText(FName TableId, const char* Key) { return TableId.IsNone() ? FText::FromString(Key) : FText::FromStringTable(TableId, Key); }

// Removes the part of Forward that runs along Up and builds the rotation from what is left, so the
// result stands exactly along Up. Up must have unit length for the subtraction to be right. With
// Up (0, 0, 1), a Forward of (0.6, 0, 0.8) loses its Z part and becomes (1, 0, 0).
FRotator FacingWithUp(const FVector& Forward, const FVector& Up)
{
    return FQuat::FromXZ((Forward - Up * Forward.Dot(Up)).GetSafeNormal(), Up).Rotator();
}

// Covers the fraction DeltaTime * Speed of the remaining way, so the movement slows down near the
// target. At speed 10 a frame of 0.016 s covers 16 percent. A frame of 0.2 s would give 2.0, and
// the clamp to 1 keeps it from overshooting. A speed of zero or less means no smoothing at all.
FVector InterpolateTowards(const FVector& Current, const FVector& Target, float DeltaTime, float Speed)
{
    if (Speed <= 0.0f)
    {
        return Target;
    }
    return Current + (Target - Current) * std::clamp(double(DeltaTime) * double(Speed), 0.0, 1.0);
}

// Shortest way from A to B; a plain blend when they are nearly the same.
FRotator ShadowstepBlendRotation(const FRotator& From, const FRotator& To, double Alpha)
{
    const FQuat A = From.Quaternion();
    FQuat B = To.Quaternion();
    double Dot = A.X * B.X + A.Y * B.Y + A.Z * B.Z + A.W * B.W;
    // A quaternion and its negative are the same rotation. A negative dot product means the blend
    // would take the long way round, so one side is negated first.
    if (Dot < 0.0)
    {
        B = FQuat(-B.X, -B.Y, -B.Z, -B.W);
        Dot = -Dot;
    }
    // At a dot product of 0.9999 the two rotations are about 1.6 degrees apart. A slerp divides by
    // the sine of a nearly vanishing angle there, so the components are blended linearly and
    // normalised again.
    if (Dot >= 0.9999)
    {
        return FQuat(A.X + (B.X - A.X) * Alpha, A.Y + (B.Y - A.Y) * Alpha, A.Z + (B.Z - A.Z) * Alpha, A.W + (B.W - A.W) * Alpha).GetNormalized().Rotator();
    }
    return FQuat::Slerp(A, B, Alpha).GetNormalized().Rotator();
}
} // namespace

// LastLocation and LastRotation start at the beginning of the path, because the first
// ProgressShadowstep call measures its previous stop distance from LastLocation. A value left from
// an earlier step could match an end montage at once.
void FShadowstepPath::Begin(const FVector& Location, const FRotator& Rotation, const FVector& Destination, const FRotator& Facing)
{
    StartLocation = LastLocation = Location;
    StartRotation = LastRotation = Rotation;
    EndLocation = Destination;
    EndRotation = Facing;
}

// A is 0 at the start and 1 at the end. It is not clamped here, so a movement curve that leaves
// that range carries the owner past an end of the path.
FVector FShadowstepPath::LocationAt(double A) const { return FMath::Lerp(StartLocation, EndLocation, A); }

FRotator FShadowstepPath::RotationAt(double A) const { return ShadowstepBlendRotation(StartRotation, EndRotation, A); }

// Turns a distance to the destination into a position on the path: on a path of 500 units,
// stopping 100 short gives 1 - 100 / 500 = 0.8. A distance longer than the path clamps to 0, the
// start.
std::optional<double> FShadowstepPath::AlphaStoppingShort(float StopShort) const
{
    const double Length = (EndLocation - StartLocation).Size();
    // The negated comparisons refuse NaN as well as negative values. FindEndMontage reports -1 for
    // a montage without a stop distance, and the empty result then tells the caller to keep its
    // own position.
    if (!(StopShort >= 0.0f) || !(Length > 0.0))
    {
        return std::nullopt;
    }
    return std::clamp(1.0 - double(StopShort) / Length, 0.0, 1.0);
}

UQSCharacterShadowstepComponent::UQSCharacterShadowstepComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    // Ticking is switched on by aiming or by a step and goes off again through RefreshTick and
    // EndShadowstep, so an idle component costs nothing per frame.
    PrimaryComponentTick.bStartWithTickEnabled = false;
    // Active means a step runs.
    bAutoActivate = false;
}

// The aim task works on a raw pointer to this component, so destruction has to wait until the task
// has ended.
UQSCharacterShadowstepComponent::~UQSCharacterShadowstepComponent() { WaitForAimTask(); }

void UQSCharacterShadowstepComponent::BeginPlay()
{
    UActorComponent::BeginPlay();
    // Opens the gate that EndPlay closes; while it is set, neither UpdateAim nor
    // RequestSnapBehindLocation starts new work.
    bStopAimLaunches = false;
    AActor* Owner = GetOwner();
    OwnerCharacter = Cast<AQuillstoneCharacterBase>(Owner);
    if (auto* Character = Cast<ACharacter>(Owner))
    {
        OwnerMovement = Cast<UOstraCharacterMovement>(Character->GetCharacterMovement());
    }
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Owner, true);
    OwnerAbilitySystem = Abilities;
    // The refund spec is built once and applied again for each refunded character. If the ability
    // system is not there yet, StartPowerTransition makes up for it before a step.
    if (Abilities && RefundEffectClass)
    {
        FGameplayEffectContextHandle Context = Abilities->MakeEffectContext();
        Context.AddSourceObject(this);
        PassThrough.RefundSpec = Abilities->MakeOutgoingSpec(RefundEffectClass, 1.0f, Context);
    }
    ConfigureTimeline();
    const UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
    if (const auto* Loader = GameInstance ? GameInstance->GetSubsystem<UVantrelStringTableLoader>() : nullptr)
    {
        StringTableId = Loader->GetTraversalStringTable().TableId;
    }
}

// Runs at BeginPlay and again before each step. The timeline object and its finished callback are
// made once, while the length is read from the curve each time.
void UQSCharacterShadowstepComponent::ConfigureTimeline()
{
    if (!StepTimeline)
    {
        StepTimeline = NewObject<UTimelineComponent>(this);
        StepTimeline->SetTimelineFinishedFunc(TDelegate<void()>::CreateUObject(this, &UQSCharacterShadowstepComponent::OnTimelineFinished));
    }
    // These defaults stand in for a missing curve, so the timeline still has a length of one
    // second. Of the curve's range only the upper end is used for the length.
    float MinTime = 0.0f;
    float MaxTime = 1.0f;
    if (MovementCurve)
    {
        MovementCurve->GetTimeRange(MinTime, MaxTime);
    }
    StepTimeline->SetTimelineLength(MaxTime);
    StepTimeline->AddInterpFloat(MovementCurve, TDelegate<void(float)>::CreateUObject(this, &UQSCharacterShadowstepComponent::ProgressShadowstep));
}

void UQSCharacterShadowstepComponent::EndPlay(EEndPlayReason Reason)
{
    // Set before the wait: once the running task has ended, nothing may launch another one that
    // would outlive the component's play.
    bStopAimLaunches = true;
    WaitForAimTask();
    // The query's callback captures this component directly, so a request still open has to be
    // aborted before the component goes away.
    if (SnapBehindRequestId > 0)
    {
        if (UEnvQueryManager* Queries = UEnvQueryManager::GetCurrent(this))
        {
            Queries->AbortQuery(SnapBehindRequestId);
        }
        SnapBehindRequestId = -1;
    }
    if (UWorld* World = GetWorld())
    {
        FTimerManager& Timers = World->GetTimerManager();
        // All four timers call back into this component. Clearing them also means nothing is left
        // to undo what they were meant to undo, which is why the slowdown is taken back by hand
        // below.
        for (FTimerHandle* Timer : {&StepTimers.TeleportTimer, &StepTimers.VisibilityTimer, &StepTimers.SlowdownTimer, &StepTimers.RetriggerTimer})
        {
            Timers.ClearTimer(*Timer);
        }
        // The slowdown acts on the world and not just on the owner. Its removal timer was cleared
        // a moment ago, so without this the world would stay slow after the component is gone.
        if (StepTimers.bSlowdownActive)
        {
            if (auto* SlowMotion = World->GetSubsystem<USlowMotionSubsystem>())
            {
                SlowMotion->RemoveSlowdownCompensatePlayerDilation(this, true);
            }
            StepTimers.bSlowdownActive = false;
        }
    }
    // Runs while the owner still exists, because it needs the owner's mesh to remove the delegates
    // and the owner's capsule to set the collision back.
    UnbindMontageEvents();
    RemoveStepTag();
    UActorComponent::EndPlay(Reason);
}

// Blocks the calling thread until the task has finished. Do not call it while holding AimLock: a
// task that needs the lock to publish could then never finish.
void UQSCharacterShadowstepComponent::WaitForAimTask()
{
    AimTask.Wait();
    bAimTaskInFlight = false;
}

void UQSCharacterShadowstepComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    UActorComponent::TickComponent(DeltaTime, TickType);
    // The timeline is created here without being registered, so it has no tick of its own and is
    // driven by hand. It runs first and may end the step and switch this component's tick off; the
    // aim and the prompts still run for the rest of this frame.
    if (StepTimeline)
    {
        StepTimeline->TickComponent(DeltaTime, TickType);
    }
    if (bAimingEnabled)
    {
        UpdateAim(DeltaTime);
    }
    UpdateCrosshairPrompt();
    UpdateCancelPrompt();
}

// Three things need the tick: aiming, an active step and a playing timeline. Call this after one
// of them changes and not before, since it reads their current values.
void UQSCharacterShadowstepComponent::RefreshTick() { SetComponentTickEnabled(bAimingEnabled || IsActive() || (StepTimeline && StepTimeline->IsPlaying())); }

// --- aiming -----------------------------------------------------------------------------------------------------

void UQSCharacterShadowstepComponent::SetAimingEnabled(bool bInAimingEnabled)
{
    const UWorld* World = GetWorld();
    if (bInAimingEnabled)
    {
        if (!bAimingEnabled && ShadowstepState == EQuillstoneShadowstepState::Idle)
        {
            SetComponentTickEnabled(true);
        }
        bAimingEnabled = true;
        // The clock restarts on each call with true, even when aiming was already on, so the
        // delays of the targeting effect and of the cancel prompt are counted from the latest
        // call.
        AimWork.AimStartTime = World ? World->GetTimeSeconds() : 0.0;
        return;
    }
    // During a step the tick has to stay on, as the timeline depends on it. EndShadowstep then
    // switches it off by looking at bAimingEnabled.
    if (bAimingEnabled && ShadowstepState == EQuillstoneShadowstepState::Idle)
    {
        bAimingEnabled = false;
        RefreshTick();
    }
    bAimingEnabled = false;
    // With the tick possibly off from here on, nobody else would take the prompts down, so both
    // are updated directly after the flag is cleared.
    UpdateCrosshairPrompt();
    UpdateCancelPrompt();
    // A task in flight would publish over the reset.
    WaitForAimTask();
    // The lock is taken after the wait and not before it, since the task being waited for may need
    // the same lock.
    std::lock_guard Guard(AimLock);
    AimingState = EQuillstoneShadowstepAimingState::Invalid;
    Published.CurrentTarget.TargetState = EQuillstoneShadowstepTargetState::Undefined;
}

EQuillstoneShadowstepTargetState UQSCharacterShadowstepComponent::GetShadowstepTargetState() const
{
    // The aim is published from a worker thread as well, so the getters copy under the lock and
    // hand out a value. Two calls in a row may see two different aims; use GetCurrentTarget or
    // GetPublishedAim when several fields must belong together.
    std::lock_guard Guard(AimLock);
    return Published.CurrentTarget.TargetState;
}

FShadowstepTargetCandidate UQSCharacterShadowstepComponent::GetCurrentTarget() const
{
    std::lock_guard Guard(AimLock);
    return Published.CurrentTarget;
}

FShadowstepPublishedAim UQSCharacterShadowstepComponent::GetPublishedAim() const
{
    std::lock_guard Guard(AimLock);
    return Published;
}

std::array<float, 3> UQSCharacterShadowstepComponent::ReadRanges() const
{
    std::array<float, 3> Ranges{};
    ReadShadowstepRanges(Ranges[0], Ranges[1], Ranges[2]);
    return Ranges;
}

float UQSCharacterShadowstepComponent::GetShadowstepProgress() const
{
    const float Length = StepTimeline ? StepTimeline->GetTimelineLength() : 0.0f;
    // Position divided by length, so 0.3 s into a timeline of 0.6 s reads 0.5. A missing or
    // zero-length timeline reads 0 instead of dividing by zero. It does not follow the curve's
    // shape.
    return Length > 0.0f ? StepTimeline->GetPlaybackPosition() / Length : 0.0f;
}

bool UQSCharacterShadowstepComponent::HasValidShadowstepTarget() const
{
    std::lock_guard Guard(AimLock);
    return IsValidTarget(Published.CurrentTarget);
}

// LastTriggerTime is set in StartPowerTransition, so transitions started by the anti-gravity
// component count too. Triggered at 10.0 and asked at 10.3, a window of 0.5 gives true, while one
// of 0.3 or less gives false. Without a world the answer is false.
bool UQSCharacterShadowstepComponent::HasBeenTriggeredRecently(float InSeconds) const
{
    const UWorld* World = GetWorld();
    return World && double(InSeconds) > World->GetTimeSeconds() - LastTriggerTime;
}

// While the aim is being worked out there is no result to answer with, so the attempt is
// remembered and UpdateAim broadcasts it once the pass is done. Several attempts during one pass
// collapse into a single broadcast.
void UQSCharacterShadowstepComponent::AttemptShadowstep()
{
    const EQuillstoneShadowstepAimingState State = AimingState.load();
    if (State == EQuillstoneShadowstepAimingState::Busy || State == EQuillstoneShadowstepAimingState::BusyBreak)
    {
        bAttemptPending = true;
        return;
    }
    ShadowstepEvents.OnShadowstepAttemptPossible.Broadcast(State);
}

// Waits one tick before looking again. CheckRetrigger calls back into this as long as the ability
// cannot be activated, so the two together poll once per tick.
void UQSCharacterShadowstepComponent::ConditionalTryRetrigger()
{
    if (UWorld* World = GetWorld())
    {
        StepTimers.RetriggerTimer = World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateUObject(this, &UQSCharacterShadowstepComponent::CheckRetrigger));
    }
}

// Polling ends by itself as soon as a step runs, the movement mode is none of walking, flying or
// falling, or the ability becomes available. The input is looked at only in that last moment: a
// player who has let go by then gets no new step.
void UQSCharacterShadowstepComponent::CheckRetrigger()
{
    const UOstraCharacterMovement* Movement = OwnerMovement.Get();
    UAbilitySystemComponent* Abilities = OwnerAbilitySystem.Get();
    if (ShadowstepState != EQuillstoneShadowstepState::Idle || !Movement || !Abilities ||
        !(Movement->MovementMode == EMovementMode::MOVE_Walking || Movement->IsFlying() || Movement->IsFalling()))
    {
        return;
    }
    for (const FGameplayAbilitySpec& Spec : Abilities->GetActivatableAbilities())
    {
        const UGameplayAbility* Ability = Spec.GetPrimaryInstance();
        // Specs without an instance, other abilities and an already active shadowstep are passed
        // over. The first spec that remains decides alone, hence the return at the end of the loop
        // body.
        if (!Ability || !Ability->AbilityTags.HasTag(TAG_Abilities_Shadowstep) || Spec.IsActive())
        {
            continue;
        }
        if (!Ability->CanActivateAbility(Spec.Handle, &Abilities->GetAbilityActorInfo()))
        {
            ConditionalTryRetrigger();
        }
        else if (IsShadowstepInputHeld())
        {
            Abilities->TryActivateAbility(Spec.Handle);
        }
        return;
    }
}

// Shows the latest published aim and then moves the aim's state on by at most one stage per tick:
// wait, resume a broken-off pass, answer a pending attempt, or begin a new pass.
void UQSCharacterShadowstepComponent::UpdateAim(float DeltaTime)
{
    FShadowstepTargetCandidate Shown;
    {
        std::lock_guard Guard(AimLock);
        // With the fallback in use, listeners see the state and normal of the possible target,
        // while the effect's location goes on following the current target.
        Shown = IsUsingFallbackTarget() ? Published.PossibleTarget : Published.CurrentTarget;
        const FVector Goal = Published.CurrentTarget.EffectLocation;
        // While the effect is hidden or has no target, its location jumps straight to the goal.
        // Otherwise it would appear at an old spot and glide across the scene to the new one.
        if (Published.CurrentTarget.TargetState == EQuillstoneShadowstepTargetState::Undefined || !IsTargetingEffectShownNow())
        {
            DisplayedEffectLocation = Goal;
        }
        else
        {
            DisplayedEffectLocation = InterpolateTowards(DisplayedEffectLocation, Goal, DeltaTime, TraversalCVars::InterpolationSpeed());
        }
    }
    // Sent after the lock is released, because listeners may call the getters of this component,
    // which take AimLock themselves.
    ShadowstepEvents.OnShadowstepTargetStateChanged.Broadcast(Shown.TargetState, DisplayedEffectLocation, Shown.DisplayNormal,
                                             Cast<AQuillstoneCharacterBase>(Shown.SnapBehindCharacter.Get()), AimingState.load());
    // Busy covers a running task as well as an unanswered snap-behind query. The separate flag
    // matters because the task can have left Busy behind while its last lines are still running.
    if (AimingState.load() == EQuillstoneShadowstepAimingState::Busy || bAimTaskInFlight.load() || bStopAimLaunches)
    {
        return;
    }
    // A pass may stop halfway and leave BusyBreak. It is continued with freshly captured inputs,
    // and the state goes back to Busy before the launch so that the task's own result is not
    // overwritten.
    if (AimingState.load() == EQuillstoneShadowstepAimingState::BusyBreak)
    {
        AimingState = EQuillstoneShadowstepAimingState::Busy;
        CaptureAimInputs();
        LaunchAimTask(true);
        return;
    }
    ResetCombatAimCounter();
    // The attempt is answered with the pass that has just finished. The return keeps a new pass
    // from setting the state back to Busy in the same tick; the next tick starts one.
    if (bAttemptPending)
    {
        bAttemptPending = false;
        ShadowstepEvents.OnShadowstepAttemptPossible.Broadcast(AimingState.load());
        return;
    }
    const UWorld* World = GetWorld();
    const UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    AimingState = EQuillstoneShadowstepAimingState::Busy;
    if (Combat && Combat->GetIsInCombat())
    {
        // Captured before the request, because OnSnapBehindQueryFinished takes the capsule radius
        // from this capture.
        CaptureAimInputs();
        // When no query was started, no callback will come, so the failed answer is delivered by
        // hand. Without it the pass would have nobody to finish it.
        if (!RequestSnapBehindLocation())
        {
            OnSnapBehindQueryFinished(false, FVector());
        }
        return;
    }
    CaptureAimInputs();
    LaunchAimTask(false);
}

void UQSCharacterShadowstepComponent::LaunchAimTask(bool bContinuation)
{
    // Raised before the launch: a quick task could otherwise clear the flag first and leave it
    // standing at true afterwards, which would block each later launch.
    bAimTaskInFlight = true;
    AimTask = FTasks::Launch([this, bContinuation] {
        BeginAimTaskDebug();
        if (bContinuation)
        {
            ResumeAimStep();
        }
        else
        {
            RunAimTask();
        }
        EndAimTaskDebug();
        // Cleared as the very last action, so UpdateAim cannot start a second task while this one
        // is still touching the aim data or its debug output.
        bAimTaskInFlight = false;
    });
}

// The effect counts as shown once AimDelay has passed and the aiming camera is fully blended in.
// When no weight can be read for the camera mode, the delay alone decides.
bool UQSCharacterShadowstepComponent::IsTargetingEffectShownNow() const
{
    const UWorld* World = GetWorld();
    if (!World || World->GetTimeSeconds() - AimWork.AimStartTime <= double(TraversalCVars::AimDelay()))
    {
        return false;
    }
    float Weight = 0.0f;
    return !GetAimingCameraModeWeight(Weight) || Weight >= 1.0f;
}

// Null for anyone but the locally controlled player. The prompt functions rely on this to draw
// nothing for other pawns.
AQuillstoneHUDBase* UQSCharacterShadowstepComponent::GetOwnerHUD() const
{
    const auto* Pawn = Cast<APawn>(GetOwner());
    if (!Pawn || !Pawn->IsLocallyControlled())
    {
        return nullptr;
    }
    const auto* Controller = Pawn->GetController<APlayerController>();
    return Controller ? Cast<AQuillstoneHUDBase>(Controller->GetHUD()) : nullptr;
}

// Asks the first shadowstep ability found and checks its cost only, so other reasons for not
// activating do not count. Without an ability system or such an ability the answer is false, and
// no stamina prompt appears.
bool UQSCharacterShadowstepComponent::IsShadowstepCostUnpayable() const
{
    const UAbilitySystemComponent* Abilities = OwnerAbilitySystem.Get();
    if (!Abilities)
    {
        return false;
    }
    for (const FGameplayAbilitySpec& Spec : Abilities->GetActivatableAbilities())
    {
        const UGameplayAbility* Ability = Spec.GetPrimaryInstance();
        if (Ability && Ability->AbilityTags.HasTag(TAG_Abilities_Shadowstep))
        {
            return !Ability->CheckCost(Spec.Handle, &Abilities->GetAbilityActorInfo());
        }
    }
    return false;
}

void UQSCharacterShadowstepComponent::UpdateCrosshairPrompt()
{
    EShadowstepTargetCrosshairPrompt Prompt = EShadowstepTargetCrosshairPrompt::None;
    if (bAimingEnabled)
    {
        // Reach is tested before cost: a target out of range hides the stamina message even when
        // both apply.
        if (GetShadowstepTargetState() == EQuillstoneShadowstepTargetState::OutOfReach)
        {
            Prompt = EShadowstepTargetCrosshairPrompt::OutOfReach;
        }
        else if (IsShadowstepCostUnpayable())
        {
            Prompt = EShadowstepTargetCrosshairPrompt::OutOfStamina;
        }
    }
    // This runs each tick, so the HUD is touched only when the prompt really changes.
    if (Prompt == CrosshairPrompt)
    {
        return;
    }
    CrosshairPrompt = Prompt;
    AQuillstoneHUDBase* HUD = GetOwnerHUD();
    if (!HUD)
    {
        return;
    }
    if (Prompt == EShadowstepTargetCrosshairPrompt::None)
    {
        HUD->SetCrosshairTextEnabled(false, FText(), EQsCrosshairTextStyle::CommonWhite);
        return;
    }
    const char* Key = Prompt == EShadowstepTargetCrosshairPrompt::OutOfReach ? "ShadowstepOutOfRange" : "ShadowstepNoStamina";
    HUD->SetCrosshairTextEnabled(true, TraversalText(StringTableId, Key), EQsCrosshairTextStyle::CommonWhite);
}

void UQSCharacterShadowstepComponent::UpdateCancelPrompt()
{
    const UWorld* World = GetWorld();
    // The prompt waits for PromptDelay, so a short aim does not make it flash. When aiming ends
    // the condition turns false and the same path hides it.
    const bool bShow = bAimingEnabled && World && World->GetTimeSeconds() - AimWork.AimStartTime > double(TraversalCVars::PromptDelay());
    if (bShow == bCancelPromptShown)
    {
        return;
    }
    bCancelPromptShown = bShow;
    AQuillstoneHUDBase* HUD = GetOwnerHUD();
    if (!HUD)
    {
        return;
    }
    // The old prompt is cleared in both cases; for showing, it is then set anew.
    HUD->SetInputPromptEnabled(false, FActionPrompt{}, FText(), FActionPrompt{}, FText());
    if (bShow)
    {
        // The icon comes from the controller's current input mapping, which the HUD reads itself.
        HUD->SetInputPromptEnabled(true, FActionPrompt{}, TraversalText(StringTableId, "ShadowstepCancel"), FActionPrompt{}, FText());
    }
}

// --- the step ---------------------------------------------------------------------------------------------------

float UQSCharacterShadowstepComponent::OwnerCapsuleLift() const
{
    const auto* Character = Cast<ACharacter>(GetOwner());
    const UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    if (!Capsule)
    {
        return 0.0f;
    }
    // The result is the distance from the capsule's centre to the centre of its lower sphere. A
    // half height of 88 and a radius of 34 at scale 1 give 54. The smaller horizontal scale is
    // applied to the radius, as the capsule itself does.
    const FVector Scale = Capsule->GetComponentScale();
    return Capsule->GetUnscaledCapsuleHalfHeight() * float(Scale.Z) - Capsule->GetUnscaledCapsuleRadius() * float(std::min(Scale.X, Scale.Y));
}

// Turns the published aim into a destination, a facing and a play rate, then leaves the actual
// start to StartPowerTransition. It returns false, without having changed anything, when there is
// no owner or no valid target.
bool UQSCharacterShadowstepComponent::StartShadowstep(UNiagaraComponent* ShadowstepFX, UAnimMontage* ShadowstepMontage, const FGameplayTagContainer& AbilitiesToCancel)
{
    AActor* Owner = GetOwner();
    // Works on one copy from here on, since the aim may publish another target while the step is
    // being prepared.
    const FShadowstepTargetCandidate Target = GetCurrentTarget();
    if (!Owner || !IsValidTarget(Target))
    {
        return false;
    }
    if (UAbilitySystemComponent* Abilities = OwnerAbilitySystem.Get(); Abilities && !AbilitiesToCancel.IsEmpty())
    {
        Abilities->CancelAbilities(&AbilitiesToCancel);
    }
    RunningStep.StepTarget = Target;
    // Tells StartPowerTransition to keep the target just stored. The flag holds for one call and
    // is cleared there.
    RunningStep.bStartingFromAim = true;
    // The aim's target is the centre of the capsule's lower sphere. The lift along the surface
    // normal turns it into the actor's location, which also works on walls and ceilings because it
    // does not assume that up is Z.
    const FVector Destination = Target.Location + Target.Normal * double(OwnerCapsuleLift());
    const FVector From = Owner->GetActorLocation();
    FRotator Facing;
    if (Target.TargetState == EQuillstoneShadowstepTargetState::SnapBehind && Target.SnapBehindCharacter.IsValid())
    {
        // Faces the enemy as seen from the destination, not from where the owner stands now,
        // because the owner arrives on the other side of it.
        Facing = HorizontalSafeNormal(Target.SnapBehindCharacter->GetActorLocation() - Destination).Rotation();
    }
    else if (Target.bHorizontalFacing)
    {
        Facing = FRotator(0.0, HorizontalSafeNormal(Destination - From).Rotation().Yaw, 0.0);
    }
    else
    {
        // On a surface that is not walked upright, the character looks along its travel with the
        // surface normal as its up direction.
        Facing = FacingWithUp((Destination - From).GetSafeNormal(), Target.Normal);
    }
    // World units are centimetres. 2000 units are 20 m, and with ShadowstepVelocityMps at 10 the
    // play rate below becomes min(1, 10 / 20) = 0.5, so long steps take longer instead of moving
    // faster. The achievement adds whole metres: 7.9 counts as 7.
    const double Metres = (Destination - From).Size() * 0.01;
    const UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
    const auto* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    if (UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr)
    {
        const FGameplayTag Fact = TAG_System_Achievement_LikeShadow;
        Facts->FactSetInt(Fact, Facts->FactGetInt(Fact) + int32(Metres));
    }
    // The timeline never plays faster than its authored length; a zero-length step plays at the authored rate.
    const float PlayRate = Metres > 0.0 ? float(std::min(1.0, double(ShadowstepVelocityMps) / Metres)) : 1.0f;
    // The aim keeps only a point and a normal, so a hit record is assembled from them for the
    // anti-gravity component. Location and impact point are the same here.
    FOstraGeomRecordView Surface;
    Surface.Location = Target.SurfaceLocation;
    Surface.ImpactPoint = Target.SurfaceLocation;
    Surface.Normal = Target.SurfaceNormal;
    Surface.bBlockingHit = true;
    return StartPowerTransition(false, ShadowstepFX, ShadowstepMontage, Destination, Facing, Surface, Target.Normal, PlayRate, true, FGameplayTag());
}

// Must run before the anti-gravity mode is stopped, because it reads the mode, the normal and the
// transition type of the surface being left. An empty result means the step carries no tag.
FGameplayTag UQSCharacterShadowstepComponent::ChooseStepTag(const FShadowstepTargetCandidate& Target) const
{
    using S = EQuillstoneShadowstepTargetState;
    using T = EQuillstoneAntiGravTransitionType;
    const UQSCharacterAntiGravComponent* AntiGrav = FindAntiGravComponent(GetOwner());
    const bool bCeiling = Target.SurfaceType == EQuillstoneAntiGravSurfaceType::Ceiling;
    if (AntiGrav && AntiGrav->GetAntiGravModeEnabled())
    {
        if (Target.TargetState == S::Normal)
        {
            return TAG_Traversal_Shadowstep_Land;
        }
        if (Target.TargetState == S::AntiGrav)
        {
            // 0.7071 is the cosine of 45 degrees, and the absolute value treats opposite surfaces
            // like parallel ones. From a wall to the wall facing it the dot product is -1 and the
            // step stays AntiGrav; from a wall to the ceiling it is 0 and gives AntiGravLand.
            return std::abs(AntiGrav->GetAntiGravNormal().Dot(Target.Normal)) > 0.70710677 ? TAG_Traversal_Shadowstep_AntiGrav
                                                                                              : TAG_Traversal_Shadowstep_AntiGravLand;
        }
        // Reached when the target is neither Normal nor AntiGrav, as with the anti-gravity
        // component's own transitions, whose target StartPowerTransition has reset. The kind of
        // corner then names the tag.
        switch (AntiGrav->GetTransitionType())
        {
        case T::NoTransition: return AntiGrav->GetAntiGravSurfaceType() == EQuillstoneAntiGravSurfaceType::Ceiling ? TAG_Traversal_Shadowstep_CeilingFall : FGameplayTag();
        case T::OutsideCorner:
        case T::OutsideCeiling: return TAG_Traversal_Shadowstep_OutsideCorner;
        case T::InsideCorner:
        case T::InsideCeiling: return TAG_Traversal_Shadowstep_InsideCorner;
        case T::OutsideRoof: return TAG_Traversal_Shadowstep_RoofCorner;
        case T::InsideGround: return TAG_Traversal_Shadowstep_GroundCorner;
        default: return FGameplayTag();
        }
    }
    if (Target.TargetState == S::Normal)
    {
        return TAG_Traversal_Shadowstep_Ground;
    }
    if (Target.TargetState == S::AntiGrav)
    {
        return bCeiling ? TAG_Traversal_Shadowstep_CeilingLand : TAG_Traversal_Shadowstep_AntiGravLand;
    }
    return FGameplayTag();
}

// Common start for aimed steps and for anti-gravity transitions. It prepares the tag, the effect
// and the path, then takes one of three ways: a montage that covers the whole distance, the hidden
// combat teleport, or a flight along the timeline. The order matters, as later parts read what
// earlier ones stored.
bool UQSCharacterShadowstepComponent::StartPowerTransition(bool bCancelRunningAbility, UNiagaraComponent* FX, UAnimMontage* Montage, const FVector& Destination,
                                                           const FRotator& Facing, const FOstraGeomRecordView& Surface, const FVector& SurfaceNormal, float PlayRate,
                                                           bool bHandOverToAntiGravity, FGameplayTag InStepTag)
{
    AActor* Owner = GetOwner();
    UAbilitySystemComponent* Abilities = OwnerAbilitySystem.Get();
    if (!Owner)
    {
        return true;
    }
    // 1. The running ability, the surface, the rate and the step's tag.
    if (bCancelRunningAbility && Abilities)
    {
        const FGameplayTagContainer Shadowstep(TAG_Abilities_Shadowstep);
        Abilities->CancelAbilities(&Shadowstep);
    }
    // The anti-gravity component's own transitions go where it says, not to the aim's target.
    if (!RunningStep.bStartingFromAim)
    {
        // Clearing the target also keeps an old SnapBehind state from sending this transition down
        // the combat branch.
        RunningStep.StepTarget = FShadowstepTargetCandidate();
    }
    RunningStep.bStartingFromAim = false;
    ConfigureTimeline();
    RunningStep.SurfaceSnapshot = Surface;
    RunningStep.TargetNormal = SurfaceNormal;
    // The rate later divides the timeline's length, and a timeline at rate zero would not advance,
    // so anything that is not a positive finite number falls back to 1.
    RunningStep.StepPlayRate = std::isfinite(PlayRate) && PlayRate > 0.0f ? PlayRate : 1.0f;
    const bool bSnapBehind = RunningStep.StepTarget.TargetState == EQuillstoneShadowstepTargetState::SnapBehind;
    // The previous tag has to go before StepTag is overwritten. Loose tags are counted, so a
    // forgotten one would stay on the character.
    RemoveStepTag();
    RunningStep.StepTag = InStepTag.IsValid() ? InStepTag : ChooseStepTag(RunningStep.StepTarget);
    if (Abilities && RunningStep.StepTag.IsValid())
    {
        Abilities->AddLooseGameplayTag(RunningStep.StepTag);
        RunningStep.bStepTagAdded = true;
    }
    // 2. The end montage of the whole path, the default effect.
    UAnimMontage* WholePathMontage = nullptr;
    StepPath.EndLocation = Destination;
    if (!bSnapBehind)
    {
        // Nothing has been travelled yet, so the whole distance stands for both the current and
        // the previous stop distance. A montage that matches now plays from the start and replaces
        // the timeline.
        const float Whole = float((Destination - Owner->GetActorLocation()).Size());
        WholePathMontage = FindEndMontage(Whole, Whole, nullptr);
        if (!FX && DefaultShadowstepFX)
        {
            FX = UNiagaraFunctionLibrary::SpawnSystemAttached(DefaultShadowstepFX, Owner->GetRootComponent(), FName(), FVector(), FRotator(), EAttachLocation::SnapToTarget, true);
        }
    }
    // 3. The requests and the effect of a previous step still running.
    if (IsActive())
    {
        // The old loop is stopped and the old effect released before the new ones are stored and
        // started; once ShadowstepFXComponent is overwritten, the old effect could not be reached
        // any more.
        PostAudioEventOnEmitter(Owner->FindComponentByClass<UAkComponent>(), StopSoundEvent);
        FinishStepFX();
    }
    ShadowstepFXComponent = FX;
    MontageWatch.StepMontage = Montage;
    // 4. The other powers let go of the character.
    auto* Character = Cast<ACharacter>(Owner);
    if (bHandOverToAntiGravity)
    {
        if (UQSCharacterAntiGravComponent* AntiGrav = FindAntiGravComponent(Owner))
        {
            // Comes after ChooseStepTag, which still needed the active mode, and before the new
            // surface transition at the end of this method.
            AntiGrav->StopAntiGravMode();
        }
        if (auto* ClawRide = Owner->FindComponentByClass<UQSCharacterClawRideComponent>();
            ClawRide && ClawRide->GetPublishedRideState() != EQuillstoneClawRideState::Undefined)
        {
            ClawRide->EndClawRide();
        }
        if (Owner->CustomTimeDilation != 1.0f)
        {
            Owner->CustomTimeDilation = 1.0f;
        }
        if (Character)
        {
            Character->UnCrouch();
        }
    }
    // 5. The path.
    if (const UOstraCharacterMovement* Movement = OwnerMovement.Get())
    {
        // Read before the movement mode changes below, so it still holds the speed with which the
        // character entered the step.
        RunningStep.VelocityBeforeStep = Movement->Velocity;
    }
    StepPath.Begin(Owner->GetActorLocation(), Owner->GetActorRotation(), Destination, Facing);
    LastTriggerTime = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0;
    // Being active is what EndShadowstep takes as proof that a step runs; without it the end would
    // merely cancel the ability and clean nothing up.
    Activate(true);
    SetComponentTickEnabled(true);
    // Needs the start and end of the path, so it has to follow StepPath.Begin.
    PlanCharacterResponses();
    PassThrough.RefundsLeft = MaxRefunds;
    if (Abilities && RefundEffectClass && !PassThrough.RefundSpec.IsValid())
    {
        FGameplayEffectContextHandle Context = Abilities->MakeEffectContext();
        Context.AddSourceObject(this);
        PassThrough.RefundSpec = Abilities->MakeOutgoingSpec(RefundEffectClass, 1.0f, Context);
    }
    PostAudioEventOnEmitter(Owner->FindComponentByClass<UAkComponent>(), StartSoundEvent);
    // 6. One of three starts.
    if (WholePathMontage)
    {
        // The montage with its warp target carries the owner here. The timeline does not run, so
        // the step ends through the montage's notify.
        PlayStepMontage(WholePathMontage);
        ShadowstepState = EQuillstoneShadowstepState::StartMontage;
    }
    else if (bSnapBehind)
    {
        StartCombatShadowstep();
    }
    else
    {
        // The owner is moved along a straight line, so the capsule overlaps instead of blocking,
        // and flying keeps the movement component from pulling it down on the way.
        SetStepCollisionOverlap(true, false);
        SetMovementMode(uint8(EMovementMode::MOVE_Flying));
        // The state has to be set before the timeline plays, because ProgressShadowstep ignores
        // calls in any state but the two transitions.
        ShadowstepState = EQuillstoneShadowstepState::Transition;
        {
            StepTimeline->SetPlayRate(RunningStep.StepPlayRate);
            StepTimeline->PlayFromStart();
        }
        if (Montage && Character)
        {
            if (UAnimInstance* Anim = Character->GetMesh() ? Character->GetMesh()->GetAnimInstance() : nullptr)
            {
                Anim->Montage_Play(Montage, 1.0f);
            }
        }
        PushStepCamera();
    }
    // 7. Anti-gravity takes the surface over.
    if (bHandOverToAntiGravity)
    {
        if (UQSCharacterAntiGravComponent* AntiGrav = FindAntiGravComponent(Owner))
        {
            // Tells anti-gravity about the coming surface while the step is still under way.
            // HandOverLanding reports the same surface again on arrival, without the Shadowstep
            // type.
            AntiGrav->BeginSurfaceTransition(RunningStep.SurfaceSnapshot, RunningStep.TargetNormal, EQuillstoneAntiGravStartTransitionType::Shadowstep);
        }
    }
    ShadowstepEvents.OnShadowstepStarted.Broadcast(StepPath.EndLocation, StepPath.EndRotation);
    return true;
}

void UQSCharacterShadowstepComponent::SetMovementMode(uint8 Mode)
{
    if (UOstraCharacterMovement* Movement = OwnerMovement.Get())
    {
        Movement->SetMovementMode(EMovementMode(Mode));
    }
}

// Switching back sets the channels to Block and does not restore whatever response they had
// before. The traversal channel takes part only for steps driven by a montage.
void UQSCharacterShadowstepComponent::SetStepCollisionOverlap(bool bOverlap, bool bWithChannel18)
{
    const auto* Character = Cast<ACharacter>(GetOwner());
    UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    if (!Capsule)
    {
        return;
    }
    const ECollisionResponse Response = bOverlap ? ECollisionResponse::ECR_Overlap : ECollisionResponse::ECR_Block;
    Capsule->SetCollisionResponseToChannel(ChannelPawnBlock, Response);
    Capsule->SetCollisionResponseToChannel(ChannelWorldStatic, Response);
    if (bWithChannel18)
    {
        Capsule->SetCollisionResponseToChannel(ChannelTraversal, Response);
    }
}

// The first matching entry wins, so the order in the asset is its priority. OutStopShort becomes
// the distance at which the montage wants to begin, 0 when its range is open below, or -1 when it
// has no condition on the distance. Without a match it is left untouched.
UAnimMontage* UQSCharacterShadowstepComponent::FindEndMontage(float StopDistance, float PreviousStopDistance, float* OutStopShort) const
{
    if (!EndMontages)
    {
        return nullptr;
    }
    FQuillstoneTraversalState State;
    FQuillstoneTraversalState Previous;
    State.Set(EQuillstoneTraversalStateVariable::StopDistance, StopDistance);
    Previous.Set(EQuillstoneTraversalStateVariable::StopDistance, PreviousStopDistance);
    for (const FQuillstoneTraversalMontage& Entry : EndMontages->Montages)
    {
        if (!Entry.Montage || !Entry.Matches(State, &Previous, OwnerCharacter.Get()))
        {
            continue;
        }
        if (OutStopShort)
        {
            *OutStopShort = -1.0f;
            for (const FQuillstoneTraversalStateCondition& Condition : Entry.StateConditions)
            {
                if (Condition.StateVariable == EQuillstoneTraversalStateVariable::StopDistance)
                {
                    *OutStopShort = Condition.ValueRange.LowerBound.Type == ERangeBoundTypes::Open ? 0.0f : Condition.ValueRange.LowerBound.Value;
                    break;
                }
            }
            // Thresholds are consulted when the ranges gave no distance, so a range condition
            // takes precedence over a threshold.
            if (*OutStopShort < 0.0f)
            {
                for (const FQuillstoneTraversalThresholdCondition& Condition : Entry.ThresholdConditions)
                {
                    if (Condition.StateVariable == EQuillstoneTraversalStateVariable::StopDistance)
                    {
                        *OutStopShort = Condition.ThresholdValue;
                        break;
                    }
                }
            }
        }
        return Entry.Montage;
    }
    return nullptr;
}

// Called by the timeline with the curve's value, which is the position on the path rather than a
// time. Outside the two transition states it does nothing.
void UQSCharacterShadowstepComponent::ProgressShadowstep(float Time)
{
    AActor* Owner = GetOwner();
    if (!Owner || (ShadowstepState != EQuillstoneShadowstepState::Transition && ShadowstepState != EQuillstoneShadowstepState::TeleportTransition))
    {
        return;
    }
    StepPath.Alpha = Time;
    UpdateStepCamera();
    FVector NewLocation = StepPath.LocationAt(double(StepPath.Alpha));
    // Characters are dealt with before the owner moves. A defensive response ends the step inside
    // this call, and the owner then stays where it was instead of being pushed on through the
    // defender.
    if (PassThroughCharacters(Owner->GetActorLocation(), NewLocation))
    {
        return;
    }
    const UWorld* World = GetWorld();
    const float Delta = World ? World->GetDeltaSeconds() : 0.0f;
    if (Delta > 0.0f)
    {
        // Worked out from the distance really covered this frame; with a delta of zero the last
        // value is kept.
        RunningStep.StepVelocity = (NewLocation - Owner->GetActorLocation()) / double(Delta);
    }
    FRotator NewRotation = StepPath.RotationAt(StepPath.Alpha);
    if (ShadowstepState != EQuillstoneShadowstepState::TeleportTransition)
    {
        float StopShort = -1.0f;
        // Both distances are passed, the one left after this frame and the one left after the
        // last, so a threshold that lies between two frames can still be noticed.
        if (UAnimMontage* Montage = FindEndMontage(float((StepPath.EndLocation - NewLocation).Size()), float((StepPath.EndLocation - StepPath.LastLocation).Size()), &StopShort))
        {
            if (const std::optional<double> A = StepPath.AlphaStoppingShort(StopShort))
            {
                // Puts the owner exactly where the montage expects it. On a path of 1000 units a
                // frame may end 180 before the target although the montage starts at 200; the
                // position is then set back to 1 - 200 / 1000 = 0.8 of the path.
                NewLocation = StepPath.LocationAt(*A);
                NewRotation = StepPath.RotationAt(*A);
            }
            Owner->SetActorLocationAndRotation(NewLocation, NewRotation);
            StepPath.LastLocation = NewLocation;
            StepPath.LastRotation = NewRotation;
            // Set before EndShadowstep, which takes this state as a normal arrival: it lets the
            // montage play on and leaves the landing to OnMontageNotifyBegin.
            ShadowstepState = EQuillstoneShadowstepState::EndMontage;
            PlayStepMontage(Montage);
            EndShadowstep(false, false);
            return;
        }
    }
    Owner->SetActorLocationAndRotation(NewLocation, NewRotation);
    if (ShadowstepState == EQuillstoneShadowstepState::Transition)
    {
        if (UOstraCharacterMovement* Movement = OwnerMovement.Get())
        {
            // In flight gravity points straight down, whatever surface the step left.
            // HandOverLanding turns it towards the new surface.
            Movement->SetGravityDirection(FVector(0, 0, -1));
        }
    }
    StepPath.LastLocation = NewLocation;
    StepPath.LastRotation = NewRotation;
}

void UQSCharacterShadowstepComponent::OnTimelineFinished()
{
    // Without an end montage for the last stretch the step would stay in Transition at its end for ever: it ends
    // where the timeline left it.
    if (ShadowstepState == EQuillstoneShadowstepState::Transition)
    {
        EndShadowstep(false, false);
    }
}

void UQSCharacterShadowstepComponent::PlayStepMontage(UAnimMontage* Montage)
{
    auto* Character = Cast<ACharacter>(GetOwner());
    if (!Character || !Montage)
    {
        return;
    }
    FTransform Warp;
    if (ShadowstepEvents.OnShadowstepWarpTargetOverride.IsBound())
    {
        // A bound override replaces the computed target completely, including the offset for the
        // mesh.
        Warp = ShadowstepEvents.OnShadowstepWarpTargetOverride.Execute();
    }
    else
    {
        const FVector MeshOffset = Character->GetMesh() ? Character->GetMesh()->GetRelativeLocation() : FVector();
        // The warp target describes the mesh's root and not the capsule's centre, so the mesh
        // offset is added in the final orientation. Standing upright with the end at a height of
        // 88 and a mesh offset of -88, the target lies at 88 + 2.15 - 88 = 2.15.
        Warp = FTransform(StepPath.EndRotation, StepPath.EndLocation + RunningStep.TargetNormal * 2.15 + StepPath.EndRotation.RotateVector(MeshOffset));
    }
    if (auto* Warping = Character->FindComponentByClass<UMotionWarpingComponent>())
    {
        // Registered before the montage starts, so its warp windows find the target from the first
        // frame.
        Warping->AddOrUpdateWarpTargetFromTransform(GetDefault<UPlayerConfigSettings>()->TransitionWarpTargetName, Warp);
    }
    SetMovementMode(uint8(EMovementMode::MOVE_Flying));
    UAnimInstance* Anim = Character->GetMesh() ? Character->GetMesh()->GetAnimInstance() : nullptr;
    if (Anim)
    {
        Anim->Montage_Play(Montage, 1.0f);
        const FAnimMontageInstance* Instance = Anim->GetInstanceForMontage(Montage);
        // The id tells this playback from another one of the same montage, so a late notify from
        // an older playback is ignored.
        MontageWatch.MontageInstanceId = Instance ? Instance->GetInstanceID() : -1;
        // Bound once at a time. Binding again would overwrite the handles, and the first pair
        // could no longer be removed.
        if (!MontageWatch.bMontageEventsBound)
        {
            MontageWatch.NotifyBeginHandle = Anim->OnPlayMontageNotifyBegin.AddUObject(this, &UQSCharacterShadowstepComponent::OnMontageNotifyBegin);
            MontageWatch.BlendingOutHandle = Anim->OnMontageBlendingOut.AddUObject(this, &UQSCharacterShadowstepComponent::OnMontageBlendingOut);
            MontageWatch.bMontageEventsBound = true;
        }
    }
    MontageWatch.TransitionMontage = Montage;
    const UOstraCharacterMovement* Movement = OwnerMovement.Get();
    if (!Movement || Movement->MovementMode == EMovementMode::MOVE_None || Movement->MovementMode == EMovementMode::MOVE_Flying)
    {
        SetStepCollisionOverlap(true, true);
    }
}

// Takes back what PlayStepMontage did to the delegates and the capsule. Calling it with nothing
// bound does nothing, so cleanup paths need not check.
void UQSCharacterShadowstepComponent::UnbindMontageEvents()
{
    if (!MontageWatch.bMontageEventsBound)
    {
        return;
    }
    const auto* Character = Cast<ACharacter>(GetOwner());
    if (UAnimInstance* Anim = Character && Character->GetMesh() ? Character->GetMesh()->GetAnimInstance() : nullptr)
    {
        Anim->OnPlayMontageNotifyBegin.Remove(MontageWatch.NotifyBeginHandle);
        Anim->OnMontageBlendingOut.Remove(MontageWatch.BlendingOutHandle);
    }
    MontageWatch.bMontageEventsBound = false;
    const UOstraCharacterMovement* Movement = OwnerMovement.Get();
    // The collision goes back to blocking only while the mode is still none or flying. Callers
    // therefore unbind first and switch to walking afterwards; the other way round the capsule
    // would stay on overlap.
    if (!Movement || Movement->MovementMode == EMovementMode::MOVE_None || Movement->MovementMode == EMovementMode::MOVE_Flying)
    {
        SetStepCollisionOverlap(false, true);
    }
}

void UQSCharacterShadowstepComponent::OnMontageNotifyBegin(FName NotifyName, const FBranchingPointNotifyPayload& Payload)
{
    if (Payload.MontageInstanceID != MontageWatch.MontageInstanceId || NotifyName != GetDefault<UPlayerConfigSettings>()->TransitionEndNotifyName)
    {
        return;
    }
    UnbindMontageEvents();
    if (auto* Warping = GetOwner() ? GetOwner()->FindComponentByClass<UMotionWarpingComponent>() : nullptr)
    {
        Warping->RemoveWarpTarget(GetDefault<UPlayerConfigSettings>()->TransitionWarpTargetName);
    }
    // With this cleared, the blend-out that follows a regular end is no longer taken for the
    // step's own, and the end is not handled twice.
    MontageWatch.TransitionMontage = nullptr;
    // A step driven by one montage is still active at this point. Changing the state to EndMontage
    // lets EndShadowstep do the general cleanup without stopping the montage or handing the
    // landing over, and the block below then finishes as for a timeline step.
    if (ShadowstepState == EQuillstoneShadowstepState::StartMontage)
    {
        ShadowstepState = EQuillstoneShadowstepState::EndMontage;
        EndShadowstep(false, false);
    }
    if (ShadowstepState == EQuillstoneShadowstepState::EndMontage)
    {
        SetMovementMode(uint8(EMovementMode::MOVE_Walking));
        ShadowstepState = EQuillstoneShadowstepState::Idle;
        RefreshTick();
        const auto* Combat = GetOwner() ? GetOwner()->FindComponentByClass<UPlayerCombatComponent>() : nullptr;
        // An active combat component keeps the character on the ground, so the surface is not
        // handed to anti-gravity in that case.
        if (!Combat || !Combat->IsActive())
        {
            HandOverLanding();
        }
        ShadowstepEvents.OnShadowstepEnded.Broadcast(false);
    }
}

// Catches a montage that blends out before its end notify came, for example because another one
// replaced it. After the notify TransitionMontage is null, and this returns at once.
void UQSCharacterShadowstepComponent::OnMontageBlendingOut(UAnimMontage* Montage, bool bInterrupted)
{
    if (!Montage || Montage != MontageWatch.TransitionMontage)
    {
        return;
    }
    MontageWatch.TransitionMontage = nullptr;
    UnbindMontageEvents();
    if (ShadowstepState == EQuillstoneShadowstepState::EndMontage)
    {
        SetMovementMode(uint8(EMovementMode::MOVE_Walking));
        ShadowstepState = EQuillstoneShadowstepState::Idle;
        RefreshTick();
        if (bInterrupted)
        {
            ShadowstepEvents.OnShadowstepEnded.Broadcast(true);
        }
    }
    if (auto* Warping = GetOwner() ? GetOwner()->FindComponentByClass<UMotionWarpingComponent>() : nullptr)
    {
        Warping->RemoveWarpTarget(GetDefault<UPlayerConfigSettings>()->TransitionWarpTargetName);
    }
}

// Gives the reached surface to anti-gravity and turns gravity against its normal: a wall with
// normal (1, 0, 0) pulls with (-1, 0, 0), the ground with (0, 0, -1). A zero normal leaves gravity
// as it is.
void UQSCharacterShadowstepComponent::HandOverLanding()
{
    if (UQSCharacterAntiGravComponent* AntiGrav = FindAntiGravComponent(GetOwner()))
    {
        AntiGrav->BeginSurfaceTransition(RunningStep.SurfaceSnapshot, RunningStep.TargetNormal, EQuillstoneAntiGravStartTransitionType::None);
    }
    if (UOstraCharacterMovement* Movement = OwnerMovement.Get(); Movement && !RunningStep.TargetNormal.IsNearlyZero())
    {
        Movement->SetGravityDirection(RunningStep.TargetNormal.GetSafeNormal() * -1.0);
    }
}

void UQSCharacterShadowstepComponent::FinishStepFX()
{
    if (UNiagaraComponent* FX = ShadowstepFXComponent.Get())
    {
        FX->Deactivate();
        // The component goes back to the effect pool and may be reused there, so the pointer is
        // dropped right after and the component is not released a second time.
        FX->ReleaseToPool();
    }
    ShadowstepFXComponent = nullptr;
}

void UQSCharacterShadowstepComponent::RemoveStepTag()
{
    // The flag pairs one removal with one addition. Loose tags are counted, and removing a tag
    // that was not added here could take away somebody else's.
    if (RunningStep.bStepTagAdded)
    {
        if (UAbilitySystemComponent* Abilities = OwnerAbilitySystem.Get())
        {
            Abilities->RemoveLooseGameplayTag(RunningStep.StepTag);
        }
    }
    RunningStep.bStepTagAdded = false;
    RunningStep.StepTag = FGameplayTag();
}

// Ends a step from each of its states. An arrival that goes on in an end montage is cleaned up in
// part only, and the notify does the rest; all other ends stop the montage, hand the landing over
// and broadcast the end here. With bTeleportToTargetLocation the owner is first put at the end of
// the path.
void UQSCharacterShadowstepComponent::EndShadowstep(bool bWasInterrupted, bool bTeleportToTargetLocation)
{
    using S = EQuillstoneShadowstepState;
    AActor* Owner = GetOwner();
    // Worked out at the beginning, because the state is changed further down while the last part
    // still needs the answer.
    const bool bNormalEndInEndMontage = !bWasInterrupted && ShadowstepState == S::EndMontage;
    // 1. No step runs: the ability that wanted one is cancelled.
    if (!IsActive() && !(bWasInterrupted && ShadowstepState == S::EndMontage))
    {
        if (UAbilitySystemComponent* Abilities = OwnerAbilitySystem.Get())
        {
            const FGameplayTagContainer Shadowstep(TAG_Abilities_Shadowstep);
            Abilities->CancelAbilities(&Shadowstep);
        }
        return;
    }
    // 2. The tick stays on only while aiming.
    Deactivate();
    SetComponentTickEnabled(bAimingEnabled);
    // 3. The step montage.
    if (!bNormalEndInEndMontage && ShadowstepState != S::TeleportTransition)
    {
        const auto* Character = Cast<ACharacter>(Owner);
        UAnimInstance* Anim = Character && Character->GetMesh() ? Character->GetMesh()->GetAnimInstance() : nullptr;
        if (Anim && MontageWatch.StepMontage.IsValid())
        {
            Anim->Montage_Stop(0.2f, MontageWatch.StepMontage.Get());
        }
    }
    // 4. Landing on the target.
    if (bTeleportToTargetLocation && StepTimeline)
    {
        // Setting the position runs ProgressShadowstep with the curve's last value, which moves
        // the owner and also strikes the characters on the whole path in one sweep. This has to
        // happen before the state becomes Idle below, since the call would then be ignored.
        StepTimeline->SetPlaybackPosition(StepTimeline->GetTimelineLength(), true);
    }
    if (StepTimeline)
    {
        StepTimeline->Stop();
    }
    // 5. Sound, effect, collision and state.
    PostAudioEventOnEmitter(Owner ? Owner->FindComponentByClass<UAkComponent>() : nullptr, StopSoundEvent);
    FinishStepFX();
    if (ShadowstepState == S::Transition || ShadowstepState == S::TeleportTransition)
    {
        // The traversal channel is left alone, as only the montage functions change it.
        SetStepCollisionOverlap(false, false);
        SetMovementMode(uint8(EMovementMode::MOVE_Walking));
        ShadowstepState = S::Idle;
    }
    if (bWasInterrupted || ShadowstepState == S::StartMontage)
    {
        ShadowstepState = S::Idle;
    }
    RemoveStepTag();
    if (CameraState.CameraModeHandle.IsValid())
    {
        // A snap-behind camera is not popped from here; its handle is merely forgotten, so that
        // the next step can push a mode again.
        if (!CameraState.bCameraIsSnapBehind)
        {
            if (UOstraCameraComponent* Camera = UOstraCameraComponent::FindOstraCameraComponent(Owner))
            {
                Camera->PopCameraMode(CameraState.CameraModeHandle);
            }
        }
        CameraState.CameraModeHandle = FOstraCameraModeHandle();
    }
    // 6. The landing goes to anti-gravity, unless the end montage still plays.
    if (!bNormalEndInEndMontage)
    {
        HandOverLanding();
        ShadowstepEvents.OnShadowstepEnded.Broadcast(bWasInterrupted);
    }
}

// --- the camera -------------------------------------------------------------------------------------------------

void UQSCharacterShadowstepComponent::PushStepCamera()
{
    // One camera mode per step. A valid handle means the mode is still on the camera's stack, and
    // a second push would lose the first handle.
    if (CameraState.CameraModeHandle.IsValid())
    {
        return;
    }
    UOstraCameraComponent* Camera = UOstraCameraComponent::FindOstraCameraComponent(GetOwner());
    if (!Camera)
    {
        return;
    }
    const bool bSnapBehind = RunningStep.StepTarget.TargetState == EQuillstoneShadowstepTargetState::SnapBehind;
    const FShadowstepCameraBlendSettings& Settings = bSnapBehind ? SnapBehindCameraSettings : DefaultCameraSettings;
    if (!Settings.CameraMode)
    {
        return;
    }
    if (!bSnapBehind && StepTimeline)
    {
        // Real duration is the length divided by the rate: 0.6 at rate 0.5 lasts 1.2 s. With 0.3 s
        // to blend in and 0.2 s reserved for blending out, a step under 0.5 s gets no camera at
        // all. Snap-behind skips the test, since its timeline is not played.
        const float Duration = StepTimeline->GetTimelineLength() / std::max(RunningStep.StepPlayRate, 1e-6f);
        if (Duration < Settings.MinBlendInTime + Settings.BlendOutTriggerTime)
        {
            return;
        }
    }
    CameraState.CameraModeHandle = Camera->PushCameraMode(Settings.CameraMode);
    CameraState.BlendOutTriggerTime = Settings.BlendOutTriggerTime;
    CameraState.bCameraIsSnapBehind = bSnapBehind;
}

// Takes the camera mode off shortly before the arrival, so that the blend back is under way when
// the step ends. After that the handle is invalid, and neither later calls nor EndShadowstep pop
// it again.
void UQSCharacterShadowstepComponent::UpdateStepCamera()
{
    if (!CameraState.CameraModeHandle.IsValid() || !StepTimeline)
    {
        return;
    }
    const float Rate = std::max(RunningStep.StepPlayRate, 1e-6f);
    const float Remaining = (StepTimeline->GetTimelineLength() - StepTimeline->GetPlaybackPosition()) / Rate;
    if (Remaining > CameraState.BlendOutTriggerTime)
    {
        return;
    }
    if (!CameraState.bCameraIsSnapBehind)
    {
        if (UOstraCameraComponent* Camera = UOstraCameraComponent::FindOstraCameraComponent(GetOwner()))
        {
            Camera->PopCameraMode(CameraState.CameraModeHandle);
        }
    }
    CameraState.CameraModeHandle = FOstraCameraModeHandle();
}

// --- the characters on the path ---------------------------------------------------------------------------------

void UQSCharacterShadowstepComponent::SweepAttackPath(const FVector& From, const FVector& To, std::vector<FHitResult>& OutHits) const
{
    // Emptied before the early return as well, so a caller does not find hits of an earlier sweep.
    OutHits.clear();
    UWorld* World = GetWorld();
    if (!World || AttackRadius <= 0.0f)
    {
        return;
    }
    FCollisionQueryParams Params;
    Params.AddIgnoredActor(GetOwner());
    World->SweepMultiByChannel(OutHits, From, To, FQuat(), ChannelCharacters, FCollisionShape::MakeSphere(AttackRadius), Params);
}

namespace
{
// Null for anything that is not a character, has no combat component or is dead. Both users skip
// such hits.
UCombatComponentBase* LivingCombatOf(const AActor* Actor)
{
    const auto* Character = Cast<ACharacter>(Actor);
    UCombatComponentBase* Combat = Character ? Character->FindComponentByClass<UCombatComponentBase>() : nullptr;
    return Combat && Combat->IsAlive() ? Combat : nullptr;
}
} // namespace

// Asks the characters on the path for their reaction before the owner moves and queues the answers
// in the order of the sweep. PassThroughCharacters works the queue off from the front.
void UQSCharacterShadowstepComponent::PlanCharacterResponses()
{
    PassThrough.CharacterResponses.clear();
    const FVector Direction = (StepPath.EndLocation - StepPath.StartLocation).GetSafeNormal();
    std::vector<FHitResult> Hits;
    // The sweep starts one radius ahead, so the sphere does not begin around the owner and pick up
    // characters standing behind it.
    SweepAttackPath(StepPath.StartLocation + Direction * double(AttackRadius), StepPath.EndLocation, Hits);
    const double Reach = FVector::DistSquared(StepPath.StartLocation, StepPath.EndLocation);
    UCombatComponentBase* Own = GetOwner() ? GetOwner()->FindComponentByClass<UCombatComponentBase>() : nullptr;
    for (const FHitResult& Hit : Hits)
    {
        UCombatComponentBase* Combat = LivingCombatOf(Hit.GetActor());
        // The sphere reaches beyond the destination by its radius. On a path of 500 with radius 80
        // it touches an enemy at 550, who is dropped here because the owner never passes him.
        // Squared distances give the same order without a root.
        if (!Combat || FVector::DistSquared(StepPath.StartLocation, Hit.GetActor()->GetActorLocation()) > Reach)
        {
            continue;
        }
        bool bQueued = false;
        for (const FAttackData& Queued : PassThrough.CharacterResponses)
        {
            // One sweep can report the same character more than once, for instance through several
            // of its components. It must react and be struck only once.
            bQueued = bQueued || Queued.Instigator == Combat;
        }
        if (bQueued)
        {
            continue;
        }
        // The response is the passed character's action against the owner.
        FAttackData Response;
        Combat->RespondToSpecialAttack(Own, AttackAction, Response);
        Response.Instigator = Combat;
        Response.Target = Own;
        PassThrough.CharacterResponses.push_back(Response);
        // A defender stops the step, so characters behind it are not reached and need no response.
        if (Response.Action && Response.Action->Type == ECombatActionType::Defensive)
        {
            break;
        }
    }
}

// Strikes the queued characters between two positions. Returns true only when a defender has ended
// the step; the caller must then leave the owner where it is.
bool UQSCharacterShadowstepComponent::PassThroughCharacters(const FVector& From, const FVector& To)
{
    if (PassThrough.CharacterResponses.empty())
    {
        return false;
    }
    std::vector<FHitResult> Hits;
    SweepAttackPath(From, To, Hits);
    for (const FHitResult& Hit : Hits)
    {
        if (PassThrough.CharacterResponses.empty())
        {
            return false;
        }
        UCombatComponentBase* Combat = LivingCombatOf(Hit.GetActor());
        // Only the front of the queue counts. A character hit early is skipped until those queued
        // before it have been dealt with.
        if (!Combat || Combat != PassThrough.CharacterResponses.front().Instigator)
        {
            continue;
        }
        // Copied before the erase, since the queue's element is gone after it while the response
        // is still needed below.
        const FAttackData Response = PassThrough.CharacterResponses.front();
        PassThrough.CharacterResponses.erase(PassThrough.CharacterResponses.begin());
        FAttackData Attack;
        Attack.Action = AttackAction;
        Attack.Instigator = Response.Target;
        Attack.Target = Combat;
        Combat->BP_ApplyAttackDamage(Attack, Response, nullptr, nullptr);
        if (Response.Action && Response.Action->Type == ECombatActionType::Defensive)
        {
            if (UCombatComponentBase* Own = GetOwner()->FindComponentByClass<UCombatComponentBase>())
            {
                FAttackData Counter;
                Own->RespondToSpecialAttack(Combat, CounterAction, Counter);
            }
            // Turns the owner towards the defender on the spot, by yaw only, so it does not tilt
            // when the other stands higher or lower.
            const FVector Towards = HorizontalSafeNormal(Hit.GetActor()->GetActorLocation() - GetOwner()->GetActorLocation());
            if (!Towards.IsNearlyZero())
            {
                GetOwner()->SetActorRotation(FRotator(0.0, Towards.Rotation().Yaw, 0.0));
            }
            EndShadowstep(true, false);
            return true;
        }
        // Each character passed without defending returns one refund until the budget of this step
        // is used up: with MaxRefunds at 2, three enemies give two. The count goes down only when
        // the effect was really applied.
        if (PassThrough.RefundsLeft > 0 && PassThrough.RefundSpec.IsValid())
        {
            if (UAbilitySystemComponent* Abilities = OwnerAbilitySystem.Get())
            {
                Abilities->ApplyGameplayEffectSpecToSelf(*PassThrough.RefundSpec.Data);
                --PassThrough.RefundsLeft;
            }
        }
    }
    return false;
}

// --- combat -----------------------------------------------------------------------------------------------------

float UQSCharacterShadowstepComponent::GetCombatTeleportDelay() { return std::max(0.1f, TraversalCVars::CombatTeleportDelay()); }
// Kept above zero because the timers of the combat step are multiplied by it, and a timer with a
// delay of zero is not started.
float UQSCharacterShadowstepComponent::GetCombatTimeDilation() { return std::max(0.01f, TraversalCVars::CombatTimeDilation()); }
float UQSCharacterShadowstepComponent::GetCombatTimeDilationLinger() { return TraversalCVars::CombatTimeDilationLinger(); }
float UQSCharacterShadowstepComponent::GetCombatCameraLingerTime() { return std::max(0.6f, TraversalCVars::CombatCameraLingerTime()); }
float UQSCharacterShadowstepComponent::GetCombatCutTime() { return std::clamp(TraversalCVars::CombatCutTime(), 0.0f, 1.0f); }

ACharacter* UQSCharacterShadowstepComponent::GetCombatTarget() const
{
    const auto* Combat = GetOwner() ? GetOwner()->FindComponentByClass<UPlayerCombatComponent>() : nullptr;
    const UCombatComponentBase* Target = Combat ? Combat->GetLockTarget().Get() : nullptr;
    return Target ? Cast<ACharacter>(Target->GetOwner()) : nullptr;
}

void UQSCharacterShadowstepComponent::ResetCombatAimCounter()
{
    if (auto* Combat = GetOwner() ? GetOwner()->FindComponentByClass<UPlayerCombatComponent>() : nullptr)
    {
        Combat->ResetShadowstepAimCounter();
    }
}

// The input is read from a tag count on the ability system, so without an ability system it counts
// as released.
bool UQSCharacterShadowstepComponent::IsShadowstepInputHeld() const
{
    const UAbilitySystemComponent* Abilities = OwnerAbilitySystem.Get();
    return Abilities && Abilities->GetTagCount(TAG_Player_Input_AbilitySlot1) > 0;
}

// Hides the actor and tells the combat component as well, so both views agree.
// StartCombatShadowstep switches it on and the timer set in OnCombatTeleport switches it off.
void UQSCharacterShadowstepComponent::SetOwnerInvisibility(bool bInvisible)
{
    AActor* Owner = GetOwner();
    if (!Owner)
    {
        return;
    }
    Owner->SetActorHiddenInGame(bInvisible);
    if (auto* Combat = Owner->FindComponentByClass<UCombatComponentBase>())
    {
        Combat->MarkCharacterInvisible(bInvisible);
    }
}

// The owner does not travel in this variant. It vanishes, the world slows down, and the timer
// brings it to the target in one jump through OnCombatTeleport.
void UQSCharacterShadowstepComponent::StartCombatShadowstep()
{
    AActor* Owner = GetOwner();
    UWorld* World = GetWorld();
    const float Dilation = GetCombatTimeDilation();
    const float Delay = GetCombatTeleportDelay();
    if (World)
    {
        // Timers run in slowed world time, so the delay is scaled down to last the intended real
        // time: 0.5 s at a dilation of 0.2 is set as 0.1 and takes 0.5 s for the player.
        World->GetTimerManager().SetTimer(StepTimers.TeleportTimer, FTimerDelegate::CreateUObject(this, &UQSCharacterShadowstepComponent::OnCombatTeleport), Delay * Dilation,
                                          false);
    }
    if (CombatShadowstepStartBurstFX && Owner)
    {
        UNiagaraFunctionLibrary::SpawnSystemAttached(CombatShadowstepStartBurstFX, Owner->GetRootComponent(), FName(), FVector(), FRotator(), EAttachLocation::SnapToTarget, true);
    }
    SetOwnerInvisibility(true);
    if (auto* Enemy = Cast<ACharacter>(RunningStep.StepTarget.SnapBehindCharacter.Get()))
    {
        auto* PlayerCombat = Owner->FindComponentByClass<UPlayerCombatComponent>();
        if (auto* EnemyCombat = Enemy->FindComponentByClass<UCombatComponentBase>(); PlayerCombat && EnemyCombat)
        {
            PlayerCombat->SetLockTarget(EnemyCombat);
        }
        // The event is meant for enemies run by the AI; a character with a player controller or
        // none at all gets nothing.
        if (Enemy->GetController() && !Enemy->GetController<APlayerController>())
        {
            SendAIEvent(Enemy, TAG_OstraAI_Event_SomeoneShadowsteppedThroughMe);
        }
    }
    SetMovementMode(uint8(EMovementMode::MOVE_None));
    // ProgressShadowstep accepts the final jump in this state, yet looks for no end montage and
    // leaves gravity alone.
    ShadowstepState = EQuillstoneShadowstepState::TeleportTransition;
    PushStepCamera();
    if (auto* SlowMotion = World ? World->GetSubsystem<USlowMotionSubsystem>() : nullptr)
    {
        SlowMotion->AddSlowdownCompensatePlayerDilation(this, Dilation, FActiveSlowdownData().SmoothDuration, false);
        // Remembers that the slowdown has to be taken back, which is done either after the
        // teleport or in EndPlay, whichever comes first.
        StepTimers.bSlowdownActive = true;
    }
    // Applied as the wait begins and not in OnCombatTeleport, whatever the property's name
    // suggests.
    if (UAbilitySystemComponent* Abilities = OwnerAbilitySystem.Get(); Abilities && EffectAfterTeleportTransition)
    {
        FGameplayEffectContextHandle Context = Abilities->MakeEffectContext();
        Context.AddSourceObject(this);
        const FGameplayEffectSpecHandle Spec = Abilities->MakeOutgoingSpec(EffectAfterTeleportTransition, 1.0f, Context);
        if (Spec.IsValid())
        {
            Abilities->ApplyGameplayEffectSpecToSelf(*Spec.Data);
        }
    }
}

void UQSCharacterShadowstepComponent::OnCombatTeleport()
{
    AActor* Owner = GetOwner();
    UWorld* World = GetWorld();
    const float Dilation = GetCombatTimeDilation();
    const float Linger = GetCombatTimeDilationLinger();
    // Has to come first: it plays the path to its end, strikes the characters passed and releases
    // the state. The placement below then sets the final transform.
    EndShadowstep(false, true);
    if (Owner)
    {
        // The timeline's end puts the owner on the target; without a curve it is placed there directly.
        Owner->SetActorLocationAndRotation(StepPath.EndLocation, StepPath.EndRotation);
        if (CombatShadowstepEndBurstFX)
        {
            UNiagaraFunctionLibrary::SpawnSystemAttached(CombatShadowstepEndBurstFX, Owner->GetRootComponent(), FName(), FVector(), FRotator(), EAttachLocation::SnapToTarget, true);
        }
    }
    SetMovementMode(uint8(EMovementMode::MOVE_Walking));
    if (!World)
    {
        return;
    }
    FTimerManager& Timers = World->GetTimerManager();
    // Again scaled to slowed time: at a dilation of 0.2 this is 0.02 in world time, a tenth of a
    // second for the player. The owner thus becomes visible just after it has been moved.
    Timers.SetTimer(StepTimers.VisibilityTimer, FTimerDelegate::CreateWeakLambda(this, [this] { SetOwnerInvisibility(false); }), Dilation * 0.1f, false);
    // Used at once or from the timer. The flag is checked because EndPlay may already have taken
    // the slowdown back.
    auto RemoveSlowdown = [this] {
        if (UWorld* W = GetWorld(); W && StepTimers.bSlowdownActive)
        {
            if (auto* SlowMotion = W->GetSubsystem<USlowMotionSubsystem>())
            {
                SlowMotion->RemoveSlowdownCompensatePlayerDilation(this, false);
            }
        }
        StepTimers.bSlowdownActive = false;
    };
    // No lingering wanted: a timer with no delay would not fire, so the slowdown is removed right
    // here.
    if (Linger <= 0.0f)
    {
        RemoveSlowdown();
        return;
    }
    Timers.SetTimer(StepTimers.SlowdownTimer, FTimerDelegate::CreateWeakLambda(this, RemoveSlowdown), Dilation * Linger, false);
}

// Returns true only when a query has really been started and its callback will answer. On false
// the caller has to report the failure itself.
bool UQSCharacterShadowstepComponent::RequestSnapBehindLocation()
{
    ACharacter* Enemy = GetCombatTarget();
    // Stored before the checks, because the failure path also reads it and publishes the enemy
    // along with the failed target.
    SnapBehindEnemy = Enemy;
    if (!CombatSnapBehindQuery || !Enemy || bStopAimLaunches)
    {
        return false;
    }
    const auto* Pawn = Cast<APawn>(GetOwner());
    if (const auto* Controller = Pawn ? Pawn->GetController<APlayerController>() : nullptr)
    {
        FVector2D Screen;
        // An enemy that cannot be projected onto the screen, such as one behind the camera, is not
        // a snap-behind target.
        if (!Controller->ProjectWorldLocationToScreen(Enemy->GetActorLocation(), Screen))
        {
            return false;
        }
    }
    if (const UAbilitySystemComponent* EnemyAbilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Enemy, true);
        EnemyAbilities && EnemyAbilities->HasMatchingGameplayTag(TAG_Combat_EnemyTags_NoCombatShadowstep))
    {
        return false;
    }
    // The enemy is the querier (the spot is behind it); end of play aborts the request, so the answer never finds
    // this component gone.
    const FEnvQueryRequest Request(CombatSnapBehindQuery, Enemy);
    SnapBehindRequestId = Request.Execute(EEnvQueryRunMode::SingleResult, [this](std::shared_ptr<FEnvQueryResult> Result) {
        // Cleared first, so that EndPlay does not try to abort a request that has already been
        // answered.
        SnapBehindRequestId = -1;
        OnSnapBehindQueryFinished(Result->IsSuccessful(), Result->GetItemAsLocation(0));
    });
    return SnapBehindRequestId != INDEX_NONE;
}

void UQSCharacterShadowstepComponent::OnSnapBehindQueryFinished(bool bSuccess, const FVector& Location)
{
    ACharacter* Enemy = SnapBehindEnemy.Get();
    // The enemy is held weakly and may have gone while the query ran; a found spot is then
    // worthless and counts as a failure.
    if (!bSuccess || !Enemy)
    {
        PublishFixedTarget(false, FVector(), Enemy);
        return;
    }
    const float Radius = AimWork.AimCapture.ScaledRadius();
    FVector Spot = Location;
    if (UWorld* World = GetWorld(); World && Radius > 0.0f)
    {
        FHitResult Hit;
        FCollisionQueryParams Params;
        Params.AddIgnoredActor(GetOwner());
        // Moves the capsule's lower sphere from one radius above the spot to one below it. With
        // the spot at 100, radius 34 and the floor at 90, it starts at 134 and rests at 124. If
        // nothing is hit or the sphere starts inside something, one radius above the spot is used.
        if (World->SweepSingleByChannel(Hit, Location + FVector(0, 0, Radius), Location - FVector(0, 0, Radius), FQuat(), AimCollisionChannel,
                                        FCollisionShape::MakeSphere(Radius), Params) &&
            !Hit.bStartPenetrating)
        {
            Spot = Hit.Location;
        }
        else
        {
            Spot = Location + FVector(0, 0, Radius);
        }
    }
    // The target is the lower sphere's centre, like every aim target: the step raises it to the capsule's centre.
    PublishFixedTarget(true, Spot, Enemy);
}

// Expresses the capsule's tilt as pitch and yaw. Pitch is the angle between its up axis and world
// up: 0 when upright, 90 on a wall, 180 on a ceiling. An up axis of (1, 0, 0) gives the cross
// product (0, -1, 0), the side (0, 1, 0), and so pitch 90 and yaw 90.
FRotator UQSCharacterShadowstepComponent::GetRotationFromCapsuleUp() const
{
    const auto* Character = Cast<ACharacter>(GetOwner());
    const UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    const FVector U = Capsule ? Capsule->GetUpVector() : WorldUp;
    // Rounding can push the dot product slightly beyond 1, where the arc cosine has no value,
    // hence the clamp.
    const double Pitch = FMath::RadiansToDegrees(std::acos(std::clamp(U.Dot(WorldUp), -1.0, 1.0)));
    const FVector Axis = U.Cross(WorldUp);
    // Upright or upside down, the two axes are parallel and no direction of tilt exists, so the
    // yaw is set to 0.
    if (Axis.IsNearlyZero())
    {
        return FRotator(Pitch, 0.0, 0.0);
    }
    const FVector Side = Axis.GetSafeNormal() * -1.0;
    double Yaw = FMath::RadiansToDegrees(std::acos(std::clamp(Side.X, -1.0, 1.0)));
    // The arc cosine only yields 0 to 180 degrees, so the sign comes from the axis: an up vector
    // of (-1, 0, 0) has Axis.Y at 1 and turns 90 into -90.
    if (Axis.Y > 0.0)
    {
        Yaw = -Yaw;
    }
    return FRotator(Pitch, Yaw, 0.0);
}
