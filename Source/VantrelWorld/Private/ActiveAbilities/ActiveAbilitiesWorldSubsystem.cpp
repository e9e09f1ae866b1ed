/*
 * Offers the player up to two abilities on the best actor in view during focus mode and activates
 * them from input. Each tick picks a target, and SetTarget passes it to RefreshAvailableAbilities,
 * which refills the two slots and broadcasts when the offer changes. Tag events on the player's
 * ability system set the two flags that gate the tick, and drop the target when focus ends or
 * interactions are locked. Input finds its slot by number and activates it at once or after a hold
 * timer. The slots are made in Initialize and used unchecked elsewhere, so Initialize has to come
 * first.
 */
#include "ActiveAbilities/ActiveAbilitiesWorldSubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayAbilitySpec.h"
#include "ActiveAbilities/WorldActivationAbilitySlot.h"
#include "FocusAbilityBase.h"
#include "FocusAbilityTargetable.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/EnhancedInputComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialLayer.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelFocusConfig.h"
#include "VantrelFocusSettings.h"
#include "VantrelPlayerTags.h"
#include "VantrelWorldSettings.h"

QS_IMPLEMENT_CLASS(UActiveAbilitiesWorldSubsystem, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, ActiveAbilitiesConfig);
    QS_PROPERTY(C, Slot1Ability);
    QS_PROPERTY(C, Slot2Ability);
})

bool UActiveAbilitiesWorldSubsystem::DoesSupportWorldType(EWorldType WorldType) const
{
    return WorldType == EWorldType::Game || WorldType == EWorldType::Editor || WorldType == EWorldType::PIE;
}

void UActiveAbilitiesWorldSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // The configuration may be null when none is set, so the users of it either test it or are
    // reached only after a test.
    ActiveAbilitiesConfig = GetDefault<UVantrelFocusSettings>()->Config.LoadSynchronous();
    // The slot objects are made once and then only cleared and refilled. Anyone holding a slot,
    // such as a running hold timer, keeps seeing the same object.
    Slot1Ability = NewObject<UWorldActivationAbilitySlot>(this);
    Slot2Ability = NewObject<UWorldActivationAbilitySlot>(this);
}

void UActiveAbilitiesWorldSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    // Pawn, ability system and layer are looked up here and stored; the other functions read the
    // stored pointers and treat a null as nothing to offer.
    APawn* Pawn = UGameplayStatics::GetPlayerPawn(this, 0);
    PlayerPawn = Pawn;
    auto* Owner = Cast<IAbilitySystemInterface>(Pawn);
    UAbilitySystemComponent* Abilities = Owner ? Owner->GetAbilitySystemComponent() : nullptr;
    PlayerAbilitySystemComponent = Abilities;
    if (Abilities)
    {
        FocusTagHandle = Abilities->RegisterGameplayTagEvent(TAG_Character_State_Focus.GetTag()).AddUObject(this, &ThisClass::OnIsInFocusModeTagChanged);
        LockTagHandle = Abilities->RegisterGameplayTagEvent(TAG_Player_Input_BlockInteractions.GetTag()).AddUObject(this, &ThisClass::OnIsInteractableLockedTagChanged);
    }
    UOstraSpatialSubsystem* Spatial = InWorld.GetSubsystem<UOstraSpatialSubsystem>();
    StubLayer = Spatial ? Spatial->FindLayer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs) : nullptr;
    AController* Controller = Pawn ? Pawn->GetController() : nullptr;
    if (auto* Input = Controller ? Cast<UEnhancedInputComponent>(Controller->InputComponent) : nullptr; Input && ActiveAbilitiesConfig)
    {
        // A slot whose input the configuration leaves out is offered but never pressed.
        if (ActiveAbilitiesConfig->AbilityInputSlot1)
        {
            // The trailing number is passed to OnSlotInput as its SlotNumber, which lets one
            // handler serve both inputs.
            Input->BindAction(ActiveAbilitiesConfig->AbilityInputSlot1, ETriggerEvent::Triggered, this, &ThisClass::OnSlotInput, int32(1));
        }
        if (ActiveAbilitiesConfig->AbilityInputSlot2)
        {
            Input->BindAction(ActiveAbilitiesConfig->AbilityInputSlot2, ETriggerEvent::Triggered, this, &ThisClass::OnSlotInput, int32(2));
        }
    }
}

void UActiveAbilitiesWorldSubsystem::Deinitialize()
{
    // The ability system may be gone before the world subsystem, so the events are unregistered
    // only if it still exists. The handles are reset either way.
    if (UAbilitySystemComponent* Abilities = PlayerAbilitySystemComponent.Get())
    {
        Abilities->UnregisterGameplayTagEvent(FocusTagHandle, TAG_Character_State_Focus.GetTag());
        Abilities->UnregisterGameplayTagEvent(LockTagHandle, TAG_Player_Input_BlockInteractions.GetTag());
    }
    FocusTagHandle.Reset();
    LockTagHandle.Reset();
    Super::Deinitialize();
}

void UActiveAbilitiesWorldSubsystem::Tick(float DeltaTime)
{
    // Nothing has to be cleared when the gate is closed, because the tag handlers drop the target
    // at the moment they close it.
    if (bIsInFocusMode && !bIsInteractableLocked)
    {
        SetTarget(FindBestTarget());
    }
}

// Returns the actor with the lowest score among the stub layer's actors in range, or null if none
// qualifies. Range is measured from the pawn, while line of sight and angle are taken from the
// camera.
AActor* UActiveAbilitiesWorldSubsystem::FindBestTarget() const
{
    const UOstraSpatialLayer* Layer = StubLayer.Get();
    APawn* Pawn = PlayerPawn.Get();
    if (!Layer || !Pawn)
    {
        return nullptr;
    }
    const APlayerController* Controller = UGameplayStatics::GetPlayerController(this, 0);
    const APlayerCameraManager* Camera = Controller ? Controller->PlayerCameraManager : nullptr;
    // Without a camera manager the pawn's location and control rotation stand in for the view.
    const FVector CameraLocation = Camera ? Camera->GetCameraLocation() : Pawn->GetActorLocation();
    const FVector Forward = (Camera ? Camera->GetCameraRotation() : Pawn->GetControlRotation()).Vector();
    FOstraSpatialQueryRequest Request;
    Request.Center = Pawn->GetActorLocation();
    Request.Distance = ActiveAbilitiesConfig ? ActiveAbilitiesConfig->FocusTargetRange : 0.0f;
    UWorld* World = GetWorld();
    AActor* Best = nullptr;
    double BestScore = 0.0;
    // The callback returns true on every path, for skipped actors as well as candidates, and keeps
    // the best one so far in Best and BestScore.
    Layer->ForEachActor(Request, [&](AActor* Actor) {
        if (!Actor || Actor == Pawn)
        {
            return true;
        }
        // Only an actor that implements the interface can decline. One without it stays a
        // candidate.
        if (const auto* Targetable = Cast<IFocusAbilityTargetable>(Actor); Targetable && !Targetable->IsValidFocusTarget())
        {
            return true;
        }
        FHitResult Hit;
        FCollisionQueryParams Params;
        Params.AddIgnoredActor(Pawn);
        Params.AddIgnoredActor(Actor);
        // The pawn and the candidate are both ignored by the trace, so a hit means that something
        // else blocks the line from the camera.
        if (World && World->LineTraceSingleByChannel(Hit, CameraLocation, Actor->GetActorLocation(), ECollisionChannel::ECC_Visibility, Params))
        {
            return true;
        }
        const FVector Offset = Actor->GetActorLocation() - CameraLocation;
        // An actor practically at the camera has no usable direction. The zero vector avoids a
        // division by zero and gives a cosine of 0.
        const FVector Direction = Offset.SizeSquared() < 1e-8 ? FVector::ZeroVector() : Offset / Offset.Size();
        const double Cos = Forward.Dot(Direction);
        if (Cos <= MinTargetCos)
        {
            return true;
        }
        // Lower is better: the deviation from the view direction times the squared distance from
        // the pawn. Cosine 0.9 at 200 units scores 0.1 * 40000 = 4000 and beats cosine 0.99 at
        // 1000 units with 0.01 * 1000000 = 10000. An actor exactly in the view direction scores 0
        // at any distance.
        const double Score = (1.0 - Cos) * FVector::DistSquared(Pawn->GetActorLocation(), Actor->GetActorLocation());
        // The first candidate is taken whatever its score. On a tie the earlier one stays.
        if (!Best || Score < BestScore)
        {
            Best = Actor;
            BestScore = Score;
        }
        return true;
    });
    return Best;
}

void UActiveAbilitiesWorldSubsystem::SetTarget(AActor* Target)
{
    bool bChanged = false;
    // A destroyed target reads as null, so comparing it with a null Target would show no
    // difference. Resetting it first makes its loss count as a change.
    if (CurrentAbilityTarget.IsStale())
    {
        CurrentAbilityTarget.Reset();
        bChanged = true;
    }
    if (CurrentAbilityTarget.Get() != Target)
    {
        CurrentAbilityTarget = Target;
        bChanged = true;
    }
    // Called even for an unchanged target, since whether an ability can be used may change while
    // the target stays the same.
    RefreshAvailableAbilities(bChanged);
}

FVector UActiveAbilitiesWorldSubsystem::GetTargetPromptLocation() const
{
    const AActor* Target = CurrentAbilityTarget.Get();
    if (!Target)
    {
        return FVector::ZeroVector();
    }
    // A targetable actor chooses its own prompt point. For others the prompt sits 100 units above
    // the actor's location.
    if (const auto* Targetable = Cast<IFocusAbilityTargetable>(Target))
    {
        FVector Location;
        Targetable->GetTargetPromptLocation(Location);
        return Location;
    }
    return Target->GetActorLocation() + FVector(0, 0, 100);
}

// The caller must have checked ActiveAbilitiesConfig. SlotIndex is the number of the input, which
// can differ from the slot object being filled: an ability with number 2 may sit in Slot1Ability.
void UActiveAbilitiesWorldSubsystem::FillSlot(UWorldActivationAbilitySlot& Slot, UFocusAbilityBase& Ability, int32 SlotIndex) const
{
    Slot.SlotAbility = &Ability;
    Slot.bCanBeActivated = true;
    Slot.bNeedsHoldToActivate = Ability.bNeedsHoldToActivate;
    Slot.AbilityInput = SlotIndex == 1 ? ActiveAbilitiesConfig->AbilityInputSlot1 : ActiveAbilitiesConfig->AbilityInputSlot2;
    Slot.SlotIndex = SlotIndex;
}

// Empties both slots and fills them again from the configured classes, then compares the result
// with the earlier abilities to decide whether to broadcast. It runs on every tick in focus mode,
// so an unchanged offer has to pass silently.
void UActiveAbilitiesWorldSubsystem::RefreshAvailableAbilities(bool bTargetChanged)
{
    // Read before the slots are cleared, as the comparison further down needs the earlier
    // abilities.
    UFocusAbilityBase* const Before1 = Slot1Ability->SlotAbility;
    UFocusAbilityBase* const Before2 = Slot2Ability->SlotAbility;
    Slot1Ability->Clear();
    Slot2Ability->Clear();
    UAbilitySystemComponent* Abilities = PlayerAbilitySystemComponent.Get();
    AActor* Target = CurrentAbilityTarget.Get();
    if (Abilities && Target && ActiveAbilitiesConfig)
    {
        AActor* Avatar = PlayerPawn.Get();
        // Gives the ability's instance if its class is granted, has a primary instance and can be
        // activated on the target now, otherwise null. The reasons for a refusal are not used
        // here.
        auto Usable = [&](const TSubclassOf<UFocusAbilityBase>& Class) -> UFocusAbilityBase* {
            FGameplayAbilitySpec* Spec = Class.Get() ? Abilities->FindAbilitySpecFromClass(Class.Get()) : nullptr;
            auto* Ability = Spec ? Cast<UFocusAbilityBase>(Spec->GetPrimaryInstance()) : nullptr;
            EAbilityActivationOutcome Outcome = EAbilityActivationOutcome::None;
            EAbilityCostOutcomeMask Mask = EAbilityCostOutcomeMask::None;
            return Ability && Ability->CanBeActivated(Avatar, Target, Outcome, Mask) ? Ability : nullptr;
        };
        // The loop doesn't stop at the first match. A later usable class overwrites an earlier
        // one, so the last usable entry of the list is offered.
        for (const TSubclassOf<UFocusAbilityBase>& Class : ActiveAbilitiesConfig->WorldActivatedAbilitiesSlot1)
        {
            if (UFocusAbilityBase* Ability = Usable(Class))
            {
                FillSlot(*Slot1Ability, *Ability, 1);
            }
        }
        for (const TSubclassOf<UFocusAbilityBase>& Class : ActiveAbilitiesConfig->WorldActivatedAbilitiesSlot2)
        {
            if (UFocusAbilityBase* Ability = Usable(Class))
            {
                // A slot-2 ability takes the first slot when that stays empty, keeping its own number and input.
                FillSlot(Slot1Ability->SlotIndex == 0 || Slot1Ability->SlotIndex == 2 ? *Slot1Ability : *Slot2Ability, *Ability, 2);
            }
        }
        // With the same abilities as before, the function leaves before EndHold. Otherwise the
        // refresh of the next tick would cut off a hold in progress.
        if (Slot1Ability->SlotAbility == Before1 && Slot2Ability->SlotAbility == Before2)
        {
            return;
        }
    }
    else if (!bTargetChanged)
    {
        return;
    }
    // The offer has changed, so a hold begun on the old one must not complete on the new one.
    // Holds end before listeners hear of the change.
    EndHold(*Slot1Ability);
    EndHold(*Slot2Ability);
    ActiveAbilityWorldTargetStateChanged.Broadcast(CurrentAbilityTarget.Get());
}

void UActiveAbilitiesWorldSubsystem::OnIsInFocusModeTagChanged(const FGameplayTag Tag, int32 Number)
{
    bIsInFocusMode = Number > 0;
    if (Number < 1)
    {
        // The tick stops choosing targets once the flag is off, so the last target has to be
        // dropped here.
        SetTarget(nullptr);
    }
}

void UActiveAbilitiesWorldSubsystem::OnIsInteractableLockedTagChanged(const FGameplayTag Tag, int32 Number)
{
    // The lock outranks focus mode. When it is lifted while focus is still on, the next tick
    // chooses a target again.
    bIsInteractableLocked = Number > 0;
    if (Number > 0)
    {
        SetTarget(nullptr);
    }
}

// Calling this without a running hold does nothing, so OnHoldEnded is executed only for a timer
// that was active.
void UActiveAbilitiesWorldSubsystem::EndHold(UWorldActivationAbilitySlot& Slot) const
{
    UWorld* World = GetWorld();
    if (World && World->GetTimerManager().IsTimerActive(Slot.HoldTimer))
    {
        World->GetTimerManager().ClearTimer(Slot.HoldTimer);
        Slot.OnHoldEnded.ExecuteIfBound();
    }
}

void UActiveAbilitiesWorldSubsystem::OnSlotInput(const FInputActionValue& Value, int32 SlotNumber)
{
    // The match is by stored number and not by slot object, so a slot-2 ability shown in the first
    // slot still answers to input 2. Number 0 marks an empty slot and is refused below.
    UWorldActivationAbilitySlot* Slot = Slot1Ability->SlotIndex == SlotNumber ? Slot1Ability : (Slot2Ability->SlotIndex == SlotNumber ? Slot2Ability : nullptr);
    if (!Slot || SlotNumber == 0)
    {
        return;
    }
    const bool bPressed = Value.GetMagnitude() >= MinPressedMagnitude;
    if (!Slot->bNeedsHoldToActivate)
    {
        if (bPressed)
        {
            ActivateSlot(*Slot);
        }
        return;
    }
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    FTimerManager& Timers = World->GetTimerManager();
    // For a hold ability, a magnitude under the minimum counts as release and cancels the hold
    // before its timer fires.
    if (!bPressed)
    {
        EndHold(*Slot);
        return;
    }
    // Further input during a hold is ignored; setting the timer again would start the wait from
    // the beginning.
    if (Timers.IsTimerActive(Slot->HoldTimer))
    {
        return;
    }
    Slot->HoldStartTime = World->GetTimeSeconds();
    Slot->HoldDuration = GetDefault<UVantrelWorldSettings>()->InteractionHoldDuration;
    // The timer can outlast the slot object, so the callback holds it weakly and gives up if it is
    // gone.
    TWeakObjectPtr<UWorldActivationAbilitySlot> Held = Slot;
    Timers.SetTimer(Slot->HoldTimer, FTimerDelegate::CreateWeakLambda(this, [this, Held] {
                        UWorldActivationAbilitySlot* Completed = Held.Get();
                        if (!Completed)
                        {
                            return;
                        }
                        // Cleared before the hold is reported as ended and the ability starts. An
                        // EndHold reached from either step then finds no active timer and doesn't
                        // report the end twice.
                        GetWorld()->GetTimerManager().ClearTimer(Completed->HoldTimer);
                        Completed->OnHoldEnded.ExecuteIfBound();
                        ActivateSlot(*Completed);
                    }),
                    Slot->HoldDuration, false);
    Slot->OnHoldBegan.ExecuteIfBound();
}

bool UActiveAbilitiesWorldSubsystem::ActivateSlot(UWorldActivationAbilitySlot& Slot)
{
    UAbilitySystemComponent* Abilities = PlayerAbilitySystemComponent.Get();
    AActor* Target = CurrentAbilityTarget.Get();
    // Checked again at activation, because target or ability may have gone since the slot was
    // filled or the hold began.
    if (!Slot.bCanBeActivated || !Slot.SlotAbility || !Target || !Abilities)
    {
        return false;
    }
    FGameplayEventData Event;
    Event.EventTag = TAG_Player_Focus.GetTag();
    Event.Instigator = Abilities->GetOwner();
    Event.Target = Target;
    Event.TargetData.Add(FGameplayAbilityTargetData::MakeActorArray({Target}));
    // The slot's ability names the class to activate for this target, which need not be its own
    // class. An empty class counts as failure.
    const TSubclassOf<UGameplayAbility> ToActivate = Slot.SlotAbility->GetAbilityToActivateClass(Target);
    if (!ToActivate.Get() || !Abilities->TryActivateAbilityByClass(ToActivate))
    {
        return false;
    }
    // Sent only after a successful activation, so a refused ability causes no event. The event
    // carries the target both directly and as target data.
    UAbilitySystemBlueprintLibrary::SendGameplayEventToActor(Abilities->GetOwner(), Event.EventTag, Event);
    return true;
}
