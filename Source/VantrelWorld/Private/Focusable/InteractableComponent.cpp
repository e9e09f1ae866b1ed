/*
 * Lets the player interact with a focusable component, with a timed hold where required, and lets
 * quests switch it on and off. StartInteraction leads through an optional hold to
 * InteractionTriggered, which may wait for a montage or a delay before Trigger broadcasts the
 * result. The ability path shares the hold timer and callbacks but ends in
 * OnAbilityInteractionStarted. ComputeHighlightType derives the highlight from the interaction
 * state, quest flags and an optional override, so it has to be recomputed whenever one of these
 * changes. SetState and NotifyInteractableUpdated do that and tell the listeners.
 */
#include "Focusable/InteractableComponent.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Content/AssetManager.h"
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Framework/Character.h"
#include "Framework/GameInstance.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "Object/ClassRegistration.h"
#include "QuestMiddlemanSystem/QuestMiddlemanSystemInterface.h"
#include "VantrelPlayerTags.h"
#include "VantrelStringTableLoader.h"
#include "VantrelWorldSettings.h"

QS_IMPLEMENT_STRUCT(FInteractionMontageParams, "VantrelWorld", [](auto& S) {
    QS_PROPERTY(S, Montage);
    QS_PROPERTY(S, TargetSelf);
    QS_PROPERTY(S, TargetRef);
})

QS_IMPLEMENT_CLASS(UInteractableComponent, "VantrelWorld", [](auto& C) {
    C.template Interface<IButtonHoldInterface>();
    QS_PROPERTY(C, InteractableType);
    QS_PROPERTY(C, InteractionRange);
    QS_PROPERTY(C, InteractableState);
    QS_PROPERTY(C, bUseActorLocationForPrompt);
    QS_PROPERTY(C, bPlayInteractionMontage);
    QS_PROPERTY(C, InteractionMontageParams);
    QS_PROPERTY(C, bStartInteractionWhenMontageEnds);
    QS_PROPERTY(C, InteractionStartDelay);
})

namespace
{
UQuestMiddlemanSystemInterface* FindQuestMiddleman(const UActorComponent& Component)
{
    return GetSubsystem<UQuestMiddlemanSystemInterface>(&Component);
}

// Composed for the log only: a quest used a default-type interactable.
void WarnInvalidInteractableType(const UInteractableComponent& Component, const char* Source)
{
    const FText Text = FText::AsLocalizable("VantrelInteractables", "InvalidInteractableType", Source);
    QS_LOG(LogCore, Warning, "%s: %s", Component.GetPathName().c_str(), Text.ToString().c_str());
}
constexpr const char* EnabledFromQuestText = "Interactable type is not set to quest, but has been enabled from a quest!";
constexpr const char* DisabledFromQuestText = "Interactable type is not set to quest, but has disabled used from a quest!";
} // namespace

UInteractableComponent::UInteractableComponent() = default;

EInteractionRiskType UInteractableComponent::GetInteractionRiskType() const { return RiskTypeOverride.IsBound() ? RiskTypeOverride.Execute() : EInteractionRiskType::None; }

EInteractionRange UInteractableComponent::GetInteractionRange() const
{
    // The override may edit this copy and returns true to have it used; on false the edit is
    // dropped. The state, prompt and prompt location getters follow the same pattern.
    EInteractionRange Range = InteractionRange;
    return RangeOverride.IsBound() && RangeOverride.Execute(Range) ? Range : InteractionRange;
}

EInteractableState UInteractableComponent::GetInteractionState() const
{
    EInteractableState State = InteractableState;
    return StateOverride.IsBound() && StateOverride.Execute(State) ? State : InteractableState;
}

// Highlight and prompt are separate: NeedsFocus gives a highlight without a prompt, Visible a
// prompt without a highlight, and Interactable gives both.
bool UInteractableComponent::IsHighlightEnabled() const
{
    const EInteractableState State = GetInteractionState();
    return State == EInteractableState::Interactable || State == EInteractableState::NeedsFocus;
}

bool UInteractableComponent::ShouldShowPrompt() const
{
    const EInteractableState State = GetInteractionState();
    return State == EInteractableState::Visible || State == EInteractableState::Interactable;
}

// Gives an empty text when the string table subsystem is not available.
FText UInteractableComponent::GetDefaultPrompt() const
{
    const auto* Loader = GetSubsystem<UVantrelStringTableLoader>(this);
    return Loader ? FText::FromStringTable(Loader->GetInteractionStringTable().TableId, "DefaultInteractionPrompt") : FText();
}

FText UInteractableComponent::GetPrompt() const
{
    FText Prompt;
    return PromptOverride.IsBound() && PromptOverride.Execute(Prompt) ? Prompt : GetDefaultPrompt();
}

FVector UInteractableComponent::GetPromptLocation() const
{
    FVector Location;
    return PromptLocationOverride.IsBound() && PromptLocationOverride.Execute(Location) ? Location : GetComponentLocation();
}

// A bound override that returns true wins even over a state that would disable the highlight.
// Otherwise the state decides first: with both quest conditions met, Interactable gives Important,
// but Visible still gives Disabled.
EFocusHighlightType UInteractableComponent::ComputeHighlightType() const
{
    EFocusHighlightType Type = HighlightType;
    if (HighlightTypeOverride.IsBound() && HighlightTypeOverride.Execute(Type))
    {
        return Type;
    }
    if (!IsHighlightEnabled())
    {
        return EFocusHighlightType::Disabled;
    }
    return IsQuestImportantInteractable() && bQuestRequiresImportantHighlight ? EFocusHighlightType::Important : EFocusHighlightType::Regular;
}

void UInteractableComponent::SetFocusableState(uint8 State)
{
    // A plain UInteractableComponent ignores the incoming state, since its highlight follows from
    // the interaction state. Only subclasses pass it on.
    if (GetClass() != StaticClass())
    {
        Super::SetFocusableState(State);
    }
}

void UInteractableComponent::RefreshHighlight(bool bForce)
{
    // Recomputing first means that a type written straight into HighlightType does not survive a
    // refresh unless the state or the override agrees with it. The call is unforced, so it does
    // nothing once the stored type matches, and bForce is left to the base refresh.
    SetHighlight(ComputeHighlightType(), false);
    Super::RefreshHighlight(bForce);
}

void UInteractableComponent::SetState(EInteractableState State, bool bForce)
{
    if (!IsRegistered())
    {
        // Before registration only the latest request is kept, and no listener is told. BeginPlay
        // applies it with force.
        DeferredInteractableState = State;
        return;
    }
    if (bForce || State != InteractableState)
    {
        InteractableState = State;
        // The highlight is brought up to date before the broadcasts, so listeners see a type that
        // matches the new state.
        SetHighlight(ComputeHighlightType(), bForce);
        OnStateChanged.Broadcast();
        NotifyInteractableUpdated();
    }
}

// Catches highlight changes that did not come through SetState, such as a new quest flag or a
// different override answer. OnInteractableUpdated is broadcast even if the highlight stayed the
// same.
void UInteractableComponent::NotifyInteractableUpdated()
{
    const EFocusHighlightType Type = ComputeHighlightType();
    if (Type != HighlightType)
    {
        // Stored before the refresh, so that the recomputation in RefreshHighlight finds no
        // difference and does not start another round.
        HighlightType = Type;
        RefreshHighlight(false);
    }
    OnInteractableUpdated.Broadcast();
}

// Refreshes the highlight without broadcasting OnInteractableUpdated. EnableFromQuest calls this
// midway and sends its own notification once the new state is set.
void UInteractableComponent::ResetQuestInteractionCounter()
{
    QuestInteractionCounter = 0;
    const EFocusHighlightType Type = ComputeHighlightType();
    if (Type != HighlightType)
    {
        HighlightType = Type;
        RefreshHighlight(false);
    }
}

void UInteractableComponent::SetTargeted(bool bTargeted)
{
    // Broadcast on each call, repeats included, whereas the hooks and the native event below run
    // only on a real change. The flag is set before them, so they read the new value.
    OnTargetedChanged.Broadcast(bTargeted);
    if (bTargeted != bIsTargeted)
    {
        bIsTargeted = bTargeted;
        bTargeted ? OnTargeted() : OnUntargeted();
        OnTargetedChangedNative.Broadcast();
    }
}

void UInteractableComponent::EnterFocus()
{
    // Gaining focus is what unlocks an interactable waiting in NeedsFocus. The test reads the
    // overridden state, while SetState writes the stored one.
    if (GetInteractionState() == EInteractableState::NeedsFocus)
    {
        SetState(EInteractableState::Interactable, false);
    }
    // Done before the base call, so that the stencil is already right when custom depth is
    // switched on.
    SetHighlight(ComputeHighlightType(), false);
    Super::EnterFocus();
    NotifyInteractableUpdated();
}

void UInteractableComponent::LeaveFocus()
{
    SetHighlight(ComputeHighlightType(), false);
    Super::LeaveFocus();
    NotifyInteractableUpdated();
}

void UInteractableComponent::PostLoad()
{
    Super::PostLoad();
    // The type decides the starting state, and a loaded value is replaced. Quest interactables
    // stay Disabled until EnableFromQuest; others start as Interactable.
    InteractableState = InteractableType == EInteractableType::Quest ? EInteractableState::Disabled : EInteractableState::Interactable;
}

void UInteractableComponent::BeginPlay()
{
    Super::BeginPlay();
    // Runs after the base BeginPlay, which gathers the primitives that the forced highlight writes
    // to. None means that nothing was requested before registration.
    if (DeferredInteractableState != EInteractableState::None)
    {
        SetState(DeferredInteractableState, true);
        DeferredInteractableState = EInteractableState::None;
    }
    if (UQuestMiddlemanSystemInterface* Middleman = FindQuestMiddleman(*this))
    {
        Middleman->RegisterInteractionActor(GetOwner());
    }
    if (bPlayInteractionMontage)
    {
        const TSoftObjectPtr<UAnimMontage>& Montage = InteractionMontageParams.Montage;
        InteractionMontage = Montage.Get();
        // A montage already in memory is used at once. During an asynchronous load
        // InteractionMontage stays null, and an interaction triggered in that time goes ahead
        // without it.
        if (!InteractionMontage && !Montage.IsNull())
        {
            MontageLoad = UAssetManager::GetStreamableManager().RequestAsyncLoad(Montage.ToSoftObjectPath(), [Self = TWeakObjectPtr<UInteractableComponent>(this)] {
                if (UInteractableComponent* Component = Self.Get())
                {
                    Component->InteractionMontage = Component->InteractionMontageParams.Montage.Get();
                }
            });
        }
    }
}

void UInteractableComponent::EndPlay(EEndPlayReason Reason)
{
    // Pending work is stopped first: the load, the montage and both timers. The quest system and
    // the listeners are told next, before the base class ends play.
    if (MontageLoad)
    {
        MontageLoad->CancelHandle();
        MontageLoad.reset();
    }
    if (MontagePlayer)
    {
        MontagePlayer->Stop();
        MontagePlayer.reset();
    }
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(StartDelayTimer);
        World->GetTimerManager().ClearTimer(HoldTimer);
    }
    InteractionMontage = nullptr;
    if (UQuestMiddlemanSystemInterface* Middleman = FindQuestMiddleman(*this))
    {
        Middleman->UnregisterInteractionActor(GetOwner());
    }
    OnInteractionEndPlay.Broadcast(this);
    Super::EndPlay(Reason);
}

void UInteractableComponent::ReportToQuests(EInteractionConditionType Action) const
{
    if (UQuestMiddlemanSystemInterface* Middleman = FindQuestMiddleman(*this))
    {
        Middleman->ExecuteInteractionAction(GetOwner(), Action);
    }
}

// Used by the plain and the ability path, which both check IsHoldRequired first. The timer fires
// once, and the weak binding drops the call if the component is gone by then.
void UInteractableComponent::StartHold(std::function<void()> OnElapsed)
{
    OnHoldBegan.ExecuteIfBound();
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    // GetHoldProgress measures from this moment, so it is set together with the timer.
    HoldStartTime = World->GetTimeSeconds();
    World->GetTimerManager().SetTimer(HoldTimer, FTimerDelegate::CreateWeakLambda(this, std::move(OnElapsed)), HoldDuration, false);
}

bool UInteractableComponent::IsHoldTimerActive() const
{
    UWorld* World = GetWorld();
    return World && World->GetTimerManager().IsTimerActive(HoldTimer);
}

void UInteractableComponent::StartInteraction()
{
    OnInteractionStarted.Broadcast();
    // With bUsesAbilityInteraction set, the hold belongs to StartAbilityInteraction, so this path
    // triggers at once and does not start a second one.
    if (IsHoldRequired() && !bUsesAbilityInteraction)
    {
        StartHold([this] { InteractionTriggered(); });
    }
    else
    {
        InteractionTriggered();
    }
    ReportToQuests(EInteractionConditionType::Started);
}

void UInteractableComponent::EndInteraction()
{
    // Letting go early clears the timer, so the interaction is not triggered. After the hold has
    // elapsed the timer is no longer active, and OnHoldEnded is left to the code that completes
    // the hold instead of firing twice.
    if (IsHoldRequired() && IsHoldTimerActive())
    {
        // GetWorld needs no check here, because IsHoldTimerActive returns true only with a valid
        // world.
        GetWorld()->GetTimerManager().ClearTimer(HoldTimer);
        OnHoldEnded.ExecuteIfBound();
    }
    OnInteractionEnded.Broadcast();
    ReportToQuests(EInteractionConditionType::Ended);
}

void UInteractableComponent::InteractionTriggered()
{
    APawn* Pawn = UGameplayStatics::GetPlayerPawn(this, 0);
    // The order of the tests matters: PlayInteractionMontage starts the montage, so it must run
    // before the flag is looked at. With the flag set, the end of the montage calls Trigger and
    // InteractionStartDelay is not used. Without it, or if the montage fails to play, the code
    // goes on to the delay.
    if (InteractionMontage && Pawn && PlayInteractionMontage(*Pawn) && bStartInteractionWhenMontageEnds)
    {
        return;
    }
    UWorld* World = GetWorld();
    if (InteractionStartDelay > 0.0f && World)
    {
        World->GetTimerManager().SetTimer(StartDelayTimer, FTimerDelegate::CreateWeakLambda(this, [this] { Trigger(); }), InteractionStartDelay, false);
        return;
    }
    Trigger();
}

void UInteractableComponent::Trigger()
{
    OnInteractionTriggered.Broadcast();
    // The hold counts as ended only here, so after a hold OnHoldEnded comes later than any montage
    // wait or start delay. Invalidating the handle makes IsHoldTimerActive report false.
    if (IsHoldRequired() && !bUsesAbilityInteraction)
    {
        HoldTimer.Invalidate();
        OnHoldEnded.ExecuteIfBound();
    }
    ReportToQuests(EInteractionConditionType::Triggered);
}

bool UInteractableComponent::PlayInteractionMontage(APawn& Pawn)
{
    // Created on first use and then kept. Settings, target and tags are written again on each
    // call, so changed parameters take effect with the next interaction.
    if (!MontagePlayer)
    {
        MontagePlayer = MakeMontagePlayer();
    }
    const FInteractionMontageParams& Params = InteractionMontageParams;
    MontagePlayer->Settings = Params;
    const USceneComponent* TargetComponent = Params.TargetRef.Get();
    // TargetSelf takes precedence over TargetRef. With neither, the montage has no target.
    MontagePlayer->Target = Params.TargetSelf ? GetOwner() : (TargetComponent ? TargetComponent->GetOwner() : nullptr);
    MontagePlayer->Tags = FGameplayTagContainer(TAG_Player_Input_BlockInteractions.GetTag());
    const auto* Character = Cast<ACharacter>(&Pawn);
    // A character names its mesh itself; another pawn is searched for a skeletal mesh component,
    // which may yield null.
    USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : Pawn.FindComponentByClass<USkeletalMeshComponent>();
    return MontagePlayer->Play(&Pawn, Mesh, InteractionMontage, TDelegate<void()>::CreateWeakLambda(this, [this] {
                                   // Without the flag, InteractionTriggered has already gone on to
                                   // Trigger on its own, and a call from here would trigger the
                                   // same interaction twice.
                                   if (bStartInteractionWhenMontageEnds)
                                   {
                                       Trigger();
                                   }
                               }));
}

// Without a hold the start is broadcast immediately; with one, OnAbilityHoldCompleted does it once
// the timer elapses.
void UInteractableComponent::StartAbilityInteraction()
{
    bAbilityInteractionActive = true;
    if (!IsHoldRequired())
    {
        OnAbilityInteractionStarted.Broadcast();
        return;
    }
    StartHold([this] { OnAbilityHoldCompleted(); });
}

void UInteractableComponent::OnAbilityHoldCompleted()
{
    OnHoldEnded.ExecuteIfBound();
    OnAbilityInteractionStarted.Broadcast();
}

void UInteractableComponent::EndAbilityInteraction()
{
    // Clearing a running timer keeps an early release from reaching OnAbilityHoldCompleted, so the
    // ability start is not broadcast.
    if (IsHoldRequired() && IsHoldTimerActive())
    {
        GetWorld()->GetTimerManager().ClearTimer(HoldTimer);
        OnHoldEnded.ExecuteIfBound();
    }
    bAbilityInteractionActive = false;
    OnInteractionEnded.Broadcast();
}

// Runs from 0 to 1 while a hold is active and is 0 otherwise. With a duration of 2 seconds and a
// start at 10.0, a call at 10.5 gives 0.25. The duration test also rules out a division by zero.
float UInteractableComponent::GetHoldProgress() const
{
    UWorld* World = GetWorld();
    if (!World || HoldDuration <= 0.0f || !IsHoldTimerActive())
    {
        return 0.0f;
    }
    return float(std::clamp((World->GetTimeSeconds() - HoldStartTime) / double(HoldDuration), 0.0, 1.0));
}

void UInteractableComponent::SetHoldCallbacks(FHoldCallback InOnHoldBegan, FHoldCallback InOnHoldEnded)
{
    OnHoldBegan = std::move(InOnHoldBegan);
    OnHoldEnded = std::move(InOnHoldEnded);
}

void UInteractableComponent::SetDisplayedTimeSegmentCost(uint8 Cost, bool bLater)
{
    DisplayedTimeSegmentCost = Cost;
    DisplayedTimeSegmentIsLater = bLater;
    // The cost only decides whether there is a hold time, not how long it is: 1 and 3 both take
    // the duration from the settings, and 0 sets it to zero.
    HoldDuration = Cost != 0 ? GetDefault<UVantrelWorldSettings>()->InteractionHoldDuration : 0.0f;
}

void UInteractableComponent::EnableFromQuest(bool bRequireFocusBeforeFirstInteraction, bool bResetQuestInteractionCounter, bool bHighlightAsImportant)
{
    if (!IsQuestInteractable())
    {
        // ReleaseFromQuest returns an interactable of another type to this state.
        CachedPreQuestInteractionState = InteractableState;
        WarnInvalidInteractableType(*this, EnabledFromQuestText);
    }
    bEnabledFromQuest = true;
    // Has to be set before SetState and ResetQuestInteractionCounter, since both compute the
    // highlight from it.
    bQuestRequiresImportantHighlight = bHighlightAsImportant;
    if (bResetQuestInteractionCounter)
    {
        ResetQuestInteractionCounter();
    }
    // Focus is demanded only before the first interaction. At a counter of 0 the state becomes
    // NeedsFocus; after one ConsumeQuestInteraction the counter is 1 and the state goes straight
    // to Interactable. The optional reset above must come first, as it brings the counter back to
    // 0.
    SetState(bRequireFocusBeforeFirstInteraction && QuestInteractionCounter == 0 ? EInteractableState::NeedsFocus : EInteractableState::Interactable, true);
    NotifyInteractableUpdated();
    ++InternalQuestNodeCounter;
}

// Marks one interaction as used. A quest interactable is disabled, while another type keeps its
// state until ReleaseFromQuest restores the cached one. InternalQuestNodeCounter is not changed
// here.
void UInteractableComponent::ConsumeQuestInteraction()
{
    bEnabledFromQuest = false;
    ++QuestInteractionCounter;
    if (IsQuestInteractable())
    {
        SetState(EInteractableState::Disabled, false);
    }
    else
    {
        WarnInvalidInteractableType(*this, DisabledFromQuestText);
    }
    NotifyInteractableUpdated();
}

void UInteractableComponent::ReleaseFromQuest()
{
    SetDisplayedTimeSegmentCost(0, false);
    bEnabledFromQuest = false;
    // Counts the EnableFromQuest calls still outstanding. After two of them the first release goes
    // from 2 to 1 and returns with the state unchanged; the second reaches 0 and goes on to
    // disable or restore. A release at 0 goes on as well.
    if (InternalQuestNodeCounter > 0)
    {
        --InternalQuestNodeCounter;
        if (InternalQuestNodeCounter > 0)
        {
            return;
        }
    }
    if (IsQuestInteractable())
    {
        SetState(EInteractableState::Disabled, false);
        NotifyInteractableUpdated();
        return;
    }
    SetState(CachedPreQuestInteractionState, false);
    // SetState does nothing when the cached state equals the current one, so the highlight is
    // recomputed separately.
    SetHighlight(ComputeHighlightType(), false);
    NotifyInteractableUpdated();
    WarnInvalidInteractableType(*this, DisabledFromQuestText);
}

// Detaches one listener without disturbing others: a single-bound override is dropped only if it
// belongs to the given object, and the events lose only that object's entries.
void UInteractableComponent::RemoveBindingsOf(const void* Object)
{
    auto Drop = [Object](auto& Delegate) {
        if (Delegate.IsBoundToObject(Object))
        {
            Delegate.Unbind();
        }
    };
    Drop(StateOverride);
    Drop(PromptOverride);
    Drop(PromptLocationOverride);
    Drop(LineOfSightOverride);
    Drop(RangeOverride);
    Drop(RiskTypeOverride);
    Drop(HighlightTypeOverride);
    OnInteractableUpdated.RemoveAll(Object);
    OnTargetedChangedNative.RemoveAll(Object);
    OnEnteredFocusNative.RemoveAll(Object);
    OnLeftFocusNative.RemoveAll(Object);
    OnHighlightRefreshed.RemoveAll(Object);
    // A braced list needs a single element type, so only events of the same delegate type can
    // share this loop.
    for (auto* Event : {&OnInteractionStarted, &OnAbilityInteractionStarted, &OnInteractionEnded, &OnInteractionTriggered, &OnStateChanged})
    {
        Event->RemoveAll(Object);
    }
    OnTargetedChanged.RemoveAll(Object);
    OnEnteredFocus.RemoveAll(Object);
    OnLeftFocus.RemoveAll(Object);
}
