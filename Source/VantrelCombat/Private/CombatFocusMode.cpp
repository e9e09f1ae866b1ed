// Focus mode of the combat focus component (its activation state) and focus targeting: the slowdown, the camera,
// cinematic mode and the events that interrupt targeting. Everything focus mode adds it takes back itself.
#include "Cinematic/CinematicSubsystem.h"
#include "CombatFocusComponent.h"
#include "Components/PlayerCombatComponent.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/CameraTypes.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelAbilitySystemComponent.h"
#include "VantrelFocusConfig.h"
#include "VantrelPlayerTags.h"

namespace
{
// Null without a world or without the subsystem, and the callers here test the result before using
// it. The component itself must not be null.
template <typename T>
T* WorldSubsystem(const UActorComponent* Component)
{
    UWorld* World = Component->GetWorld();
    return World ? World->GetSubsystem<T>() : nullptr;
}

// Null while the component has no world, so the focus start and end guard their controller calls.
APlayerController* FirstPlayerController(const UActorComponent* Component)
{
    const UWorld* World = Component->GetWorld();
    return World ? World->GetFirstPlayerController() : nullptr;
}

// The exponent shapes only the ease blends; the linear and cubic callers pass 0.
FViewTargetTransitionParams Blend(float Seconds, EViewTargetBlendFunction Function, float Exponent)
{
    FViewTargetTransitionParams Params;
    Params.BlendTime = Seconds;
    Params.BlendFunction = Function;
    Params.BlendExp = Exponent;
    // The outgoing view stays at its last pose during the blend, so later movement of the actor
    // left behind does not disturb it.
    Params.bLockOutgoing = true;
    return Params;
}

// The subsystem runs the wait before it hides the player's pawn; this writes its three values.
void SetHidePlayerTimer(UFocusAbilitiesSubsystem* Focus, float Threshold, bool bArmed)
{
    if (Focus)
    {
        // Every write starts the count from zero, so arming again restarts the wait, and disarming
        // leaves no partial time for the next targeting.
        Focus->HidePlayerElapsed = 0.0f;
        Focus->HidePlayerDelay = Threshold;
        Focus->bHidePlayerPending = bArmed;
    }
}

// Delegates are added under these names and removed by the same object and name, so both sides
// must use the same constant.
const FName LockTargetChangedName("OnCombatLockTargetChanged");
const FName InterruptedName("OnCombatFocusInterrupted");
} // namespace

bool UCombatFocusComponent::IsInCombat() const
{
    const UCombatSubsystem* CombatSubsystem = WorldSubsystem<UCombatSubsystem>(this);
    return CombatSubsystem && CombatSubsystem->GetIsInCombat();
}

// Records only the tags added here. A tag the owner already carried belongs to someone else and
// must survive the exit from focus mode.
void UCombatFocusComponent::AddLooseTagIfMissing(const FGameplayTag& Tag)
{
    UVantrelAbilitySystemComponent* Abilities = OwnerAbilitySystem();
    if (Abilities && !Abilities->HasMatchingGameplayTag(Tag))
    {
        Abilities->AddLooseGameplayTag(Tag);
        AddedLooseTags.push_back(Tag);
    }
}

// Refuses to start during a dialogue, while the owner carries a blocking tag, or when already
// active. Without a config the tag test is skipped. Otherwise it picks the mode and the first
// target, adds the input-blocking tags and then activates the component.
void UCombatFocusComponent::OnFocusModeEntered()
{
    const UCinematicSubsystem* Cinematics = WorldSubsystem<UCinematicSubsystem>(this);
    UFocusAbilitiesSubsystem* Focus = FocusAbilitiesSubsystem.Get();
    const UVantrelFocusConfig* FocusConfig = Focus ? Focus->GetConfig() : nullptr;
    const UVantrelAbilitySystemComponent* Abilities = OwnerAbilitySystem();
    if ((Cinematics && Cinematics->ActiveDialogue.IsValid()) ||
        (Abilities && FocusConfig && Abilities->HasAnyMatchingGameplayTags(FocusConfig->TagsToBlockAbilityWheelTargeting)) || IsActive())
    {
        return;
    }
    if (!IsInCombat())
    {
        CurrentFocusAbilitiesMode = EFocusAbilitiesMode::FocusOpenWorldMode;
        PossibleOpenWorldActorsToTarget = Focus ? Focus->GetFocusTargets() : std::vector<AActor*>();
        // With no candidates the targeted actor is left as it is, and the mode is entered all the
        // same.
        if (!PossibleOpenWorldActorsToTarget.empty())
        {
            SetTargetInFront();
        }
    }
    else
    {
        CurrentFocusAbilitiesMode = EFocusAbilitiesMode::FocusCombatMode;
        const UPlayerCombatComponent* PlayerCombat = Combat.Get();
        // In combat the lock-on target carries over as the focus target; without one, focus starts
        // with the target unchanged.
        if (const UCombatComponentBase* LockTarget = PlayerCombat ? PlayerCombat->GetLockTarget().Get() : nullptr)
        {
            SwitchTargetedFocusActor(LockTarget->GetOwner());
        }
    }
    // The list must describe this entry alone, because the exit removes exactly what it holds.
    AddedLooseTags.clear();
    AddLooseTagIfMissing(TAG_Player_Input_BlockTagAbilities);
    AddLooseTagIfMissing(TAG_Player_Input_BlockInteractions);
    Activate(false);
    OnFocusModeEnteredDelegate.Broadcast();
}

// Also reached through interruptions and possibly while inactive; then no plan is run, but the
// tags, the mode and the exit event are still handled.
void UCombatFocusComponent::OnFocusModeExited()
{
    if (IsActive() && !bExecuting)
    {
        // Runs before the mode is reset below, since planning and EndCombatFocus both read
        // CurrentFocusAbilitiesMode.
        ExecutePlan();
    }
    if (UVantrelAbilitySystemComponent* Abilities = OwnerAbilitySystem())
    {
        for (const FGameplayTag& Tag : AddedLooseTags)
        {
            Abilities->RemoveLooseGameplayTag(Tag);
        }
    }
    AddedLooseTags.clear();
    CurrentFocusAbilitiesMode = EFocusAbilitiesMode::None;
    OnFocusModeExitedDelegate.Broadcast();
}

// An interruption leaves by the normal exit, so actions planned up to then go to ExecutePlan
// instead of being dropped.
void UCombatFocusComponent::OnCombatFocusInterrupted() { OnFocusModeExited(); }

void UCombatFocusComponent::ToggleFocusAbilitiesMode()
{
    if (IsActive())
    {
        OnFocusModeExited();
    }
    else if (!bBlockedByAbility)
    {
        OnFocusModeEntered();
    }
}

void UCombatFocusComponent::OnTargetingStarted()
{
    StartCombatFocus();
    if (UCinematicSubsystem* Cinematics = WorldSubsystem<UCinematicSubsystem>(this))
    {
        Cinematics->NotifyTargetingStarted();
    }
}

// Starts with an empty plan. The actions and the health and item sums describe the same plan, so
// they have to be cleared together.
void UCombatFocusComponent::Activate(bool bReset)
{
    UActorComponent::Activate(bReset);
    bExecuting = false;
    PlannedActions.clear();
    PlannedHealthOrBloodCost = 0.0f;
    PlannedItemQuantities.clear();
}

// Clears the focus target, the candidates and everything StartCombatFocus set up.
void UCombatFocusComponent::Deactivate()
{
    UActorComponent::Deactivate();
    if (!bNewFlowEnabled)
    {
        SetHidePlayerTimer(FocusAbilitiesSubsystem.Get(), 0.0f, false);
    }
    // Must run before bSequencePlanExecuting is cleared at the end, because EndCombatFocus reads
    // that flag to choose between a cut and a blend.
    EndCombatFocus();
    PossibleOpenWorldActorsToTarget.clear();
    SwitchTargetedFocusActor(nullptr);
    const UPlayerCombatComponent* PlayerCombat = Combat.Get();
    if (UCombatComponentBase* LockTarget = PlayerCombat ? PlayerCombat->GetLockTarget().Get() : nullptr)
    {
        // Focus has just let go of its target, but the lock-on still holds this one, so it is told
        // again that it is targeted.
        LockTarget->Events.OnTargetedStateChanged.Broadcast(true);
    }
    if (UCinematicSubsystem* Cinematics = WorldSubsystem<UCinematicSubsystem>(this))
    {
        Cinematics->NotifyTargetingEnded();
    }
    bSequencePlanExecuting = false;
}

// Removes the bindings from the objects remembered at binding time, not from the current ones, so
// a replaced combat component does not keep a stale binding. A second call finds the pointers
// reset and does nothing.
void UCombatFocusComponent::UnbindTargetingInterruptions()
{
    if (UPlayerCombatComponent* PlayerCombat = BoundCombat.Get())
    {
        PlayerCombat->PlayerEvents.OnLockTargetChanged.Remove(this, LockTargetChangedName);
    }
    if (UCombatSubsystem* CombatSubsystem = BoundCombatSubsystem.Get())
    {
        CombatSubsystem->OnCombatEnded.Remove(this, InterruptedName);
    }
    if (UCinematicSubsystem* Cinematics = BoundCinematics.Get())
    {
        Cinematics->OnDialogueStarted.Remove(DialogueStartedHandle);
    }
    BoundCombat.Reset();
    BoundCombatSubsystem.Reset();
    BoundCinematics.Reset();
    DialogueStartedHandle.Reset();
}

void UCombatFocusComponent::StartCombatFocus()
{
    if (USlowMotionSubsystem* SlowMotion = WorldSubsystem<USlowMotionSubsystem>(this))
    {
        // The amount is turned round: 0.8 passes 0.2. The component itself is the key by which
        // EndCombatFocus removes the slowdown.
        SlowMotion->AddSlowdown(this, 1.0f - SlowmoAmount, 0.5f, FGameplayTag(), false);
    }

    // Targeting started twice keeps one binding of each.
    UnbindTargetingInterruptions();
    UPlayerCombatComponent* PlayerCombat = Combat.Get();
    if (PlayerCombat)
    {
        PlayerCombat->PlayerEvents.OnLockTargetChanged.Add(
            decltype(PlayerCombat->PlayerEvents.OnLockTargetChanged)::FDelegate::Create(this, LockTargetChangedName, &UCombatFocusComponent::OnCombatLockTargetChanged));
        BoundCombat = PlayerCombat;
    }
    if (UCombatSubsystem* CombatSubsystem = WorldSubsystem<UCombatSubsystem>(this))
    {
        CombatSubsystem->OnCombatEnded.Add(decltype(CombatSubsystem->OnCombatEnded)::FDelegate::Create(this, InterruptedName, &UCombatFocusComponent::OnCombatFocusInterrupted));
        BoundCombatSubsystem = CombatSubsystem;
    }
    if (UCinematicSubsystem* Cinematics = WorldSubsystem<UCinematicSubsystem>(this))
    {
        DialogueStartedHandle = Cinematics->OnDialogueStarted.AddUObject(this, &UCombatFocusComponent::OnCombatFocusInterrupted);
        BoundCinematics = Cinematics;
    }

    APlayerController* Controller = FirstPlayerController(this);
    UFocusAbilitiesSubsystem* Focus = FocusAbilitiesSubsystem.Get();
    AActor* Target = GetTargetedActor();
    if (!bNewFlowEnabled)
    {
        if (Controller && Target)
        {
            Controller->SetViewTarget(Target, Blend(0.2f, EViewTargetBlendFunction::VTBlend_Linear, 0.0f));
        }
        // The wait equals the 0.2 of the camera blend, so the pawn stays visible while the view
        // moves away. When the owner is the target it must not be hidden.
        if (Target != GetOwner())
        {
            SetHidePlayerTimer(Focus, 0.2f, true);
        }
    }
    else
    {
        if (Focus)
        {
            Focus->SetTargetingActive(true);
        }
        // Only the open-world mode moves the view target; in combat the camera is reattached
        // instead. EndCombatFocus returns the view under the same condition.
        if (CurrentFocusAbilitiesMode == EFocusAbilitiesMode::FocusOpenWorldMode)
        {
            if (Controller)
            {
                Controller->SetViewTarget(Target, Blend(0.2f, EViewTargetBlendFunction::VTBlend_EaseIn, 2.0f));
            }
        }
        else if (PlayerCombat)
        {
            PlayerCombat->ReattachCameraToTarget();
        }
    }
    if (Controller)
    {
        // The last two flags take movement and turning away from the player, and EndCombatFocus
        // gives them back with the same two flags.
        Controller->SetCinematicMode(true, false, false, true, true);
    }
    // Sent last, so listeners find the bindings, camera and input already in place.
    OnCombatFocusStart.Broadcast();
}

// Takes back what StartCombatFocus added, following the same flow flag and mode, which therefore
// should not change between the two calls.
void UCombatFocusComponent::EndCombatFocus()
{
    if (USlowMotionSubsystem* SlowMotion = WorldSubsystem<USlowMotionSubsystem>(this))
    {
        SlowMotion->RemoveSlowdown(this);
    }
    UFocusAbilitiesSubsystem* Focus = FocusAbilitiesSubsystem.Get();
    if (!bNewFlowEnabled)
    {
        SetHidePlayerTimer(Focus, 0.0f, false);
    }
    UnbindTargetingInterruptions();

    APlayerController* Controller = FirstPlayerController(this);
    AActor* Owner = GetOwner();
    // While a sequence plan runs its level sequences own the camera, so the view only changes back, unblended.
    const auto ReturnView = [&] {
        if (Controller)
        {
            Controller->SetViewTarget(Owner, bSequencePlanExecuting ? FViewTargetTransitionParams() : Blend(0.5f, EViewTargetBlendFunction::VTBlend_Cubic, 0.0f));
        }
    };
    if (!bNewFlowEnabled)
    {
        if (Controller)
        {
            Controller->SetCinematicMode(false, false, true, true, true);
        }
        if (Owner)
        {
            // The hide timer may already have run out and hidden the pawn, and disarming it does
            // not show the pawn again.
            Owner->SetActorHiddenInGame(false);
        }
        ReturnView();
    }
    else
    {
        if (Focus)
        {
            Focus->SetTargetingActive(false);
        }
        if (CurrentFocusAbilitiesMode == EFocusAbilitiesMode::FocusOpenWorldMode)
        {
            ReturnView();
        }
        if (Controller)
        {
            Controller->SetCinematicMode(false, false, false, true, true);
        }
    }
    OnCombatFocusEnd.Broadcast();
}
