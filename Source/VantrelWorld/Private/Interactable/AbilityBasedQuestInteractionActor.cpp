/*
 * Lets the player use a quest actor through an ability. BeginPlay hooks the interactable component
 * so that its state and prompt come from this actor, and the state rests on IsTargetable, which
 * asks whether the player's pawn holds the ability. When an ability interaction starts, the
 * ability is activated, an event is sent and this actor is handed over as the target.
 * ExecuteInteraction starts the component's ordinary interaction.
 */
#include "Interactable/AbilityBasedQuestInteractionActor.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayAbilitySpec.h"
#include "Focusable/InteractableComponent.h"
#include "FocusAbilityBase.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MinimalViewInfo.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "VantrelAbilityTags.h"
#include "VantrelPlayerTags.h"

QS_IMPLEMENT_CLASS(AAbilityBasedQuestInteractionActor, "VantrelWorld", [](auto& C) {
    C.template Interface<IFocusAbilityTargetable>();
    C.template Interface<IFocusAbilityHpBarProvider>();
    QS_PROPERTY(C, ActivationAbilityClass);
    QS_PROPERTY(C, AbilityEffectTypeTag);
    QS_PROPERTY(C, EffectLocationOffset);
    QS_PROPERTY(C, EffectDuration);
})

namespace
{
// Null when there is no player pawn or the pawn does not implement the ability interface, so
// callers have to check the result.
UAbilitySystemComponent* PlayerAbilities(const UObject& Context)
{
    auto* Owner = Cast<IAbilitySystemInterface>(UGameplayStatics::GetPlayerPawn(&Context, 0));
    return Owner ? Owner->GetAbilitySystemComponent() : nullptr;
}
} // namespace

bool AAbilityBasedQuestInteractionActor::IsTargetable() const
{
    UAbilitySystemComponent* Abilities = PlayerAbilities(*this);
    // The stored InteractableState is read rather than the overridden state, since the override
    // leads back here through GetAbilityInteractionState. The ability must also be among the
    // player's specs: a configured class alone is not enough.
    return Abilities && InteractableComponent && InteractableComponent->InteractableState != EInteractableState::Disabled && ActivationAbilityClass.Get() &&
           Abilities->FindAbilitySpecFromClass(ActivationAbilityClass.Get()) != nullptr;
}

EInteractableState AAbilityBasedQuestInteractionActor::GetAbilityInteractionState() const
{
    if (!IsTargetable())
    {
        return EInteractableState::Disabled;
    }
    // IsTargetable has already established that the component is there, so it needs no check of
    // its own.
    return InteractableComponent->IsInFocus() ? EInteractableState::Interactable : EInteractableState::NeedsFocus;
}

void AAbilityBasedQuestInteractionActor::OnInteractionStateChanged()
{
    const EFocusHighlightType Type = IsTargetable() ? EFocusHighlightType::Important : EFocusHighlightType::Disabled;
    // Compared first, so that state changes which leave the highlight type alone cause no refresh.
    if (InteractableComponent->HighlightType != Type)
    {
        InteractableComponent->HighlightType = Type;
        InteractableComponent->RefreshHighlight(false);
    }
}

void AAbilityBasedQuestInteractionActor::OnAbilityInteractionStarted()
{
    UAbilitySystemComponent* Abilities = PlayerAbilities(*this);
    // Activation comes first: if it is refused, neither the event nor the target is sent.
    if (!Abilities || !ActivationAbilityClass.Get() || !Abilities->TryActivateAbilityByClass(ActivationAbilityClass))
    {
        return;
    }
    FGameplayEventData Event;
    Event.EventTag = TAG_Abilities_QuestInteraction.GetTag();
    Event.Target = this;
    Abilities->HandleGameplayEvent(Event.EventTag, &Event);
    // Looked up after the activation, when an instance made by it can be found. An ability that
    // has no primary instance, or is not a UFocusAbilityBase, gets no target data.
    if (FGameplayAbilitySpec* Spec = Abilities->FindAbilitySpecFromClass(ActivationAbilityClass.Get()))
    {
        if (auto* Focus = Cast<UFocusAbilityBase>(Spec->GetPrimaryInstance()))
        {
            FGameplayAbilityTargetDataHandle Targets;
            Targets.Add(FGameplayAbilityTargetData::MakeActorArray({this}));
            Focus->SetTargetDataCache(Targets);
        }
    }
}

FText AAbilityBasedQuestInteractionActor::GetInteractionPrompt() const
{
    const UClass* Class = ActivationAbilityClass.Get();
    // The name is read from the class default object, so the prompt is available even while the
    // player lacks the ability.
    const auto* Focus = Class ? Cast<UFocusAbilityBase>(Class->GetDefaultObject()) : nullptr;
    return Focus ? Focus->GetName() : FText();
}

void AAbilityBasedQuestInteractionActor::ExecuteInteraction()
{
    if (GetWorld() && InteractableComponent)
    {
        InteractableComponent->StartInteraction();
    }
}

void AAbilityBasedQuestInteractionActor::BeginPlay()
{
    Super::BeginPlay();
    UInteractableComponent* Interactable = InteractableComponent;
    // AddUnique keeps the handler from being bound twice if play begins again on the same actor.
    Interactable->OnAbilityInteractionStarted.AddUnique(TScriptDelegate<void()>::Create(this, "OnAbilityInteractionStarted", &ThisClass::OnAbilityInteractionStarted));
    // The state is worked out at the time of the query, so gaining or losing the ability shows
    // without a stored copy to keep up to date.
    Interactable->StateOverride = TDelegate<bool(EInteractableState&)>::CreateWeakLambda(this, [this](EInteractableState& Out) {
        Out = GetAbilityInteractionState();
        return true;
    });
    Interactable->OnStateChanged.AddUnique(TScriptDelegate<void()>::Create(this, "OnInteractionStateChanged", &ThisClass::OnInteractionStateChanged));
    Interactable->PromptOverride = TDelegate<bool(FText&)>::CreateWeakLambda(this, [this](FText& Out) {
        Out = GetInteractionPrompt();
        return true;
    });
    Interactable->bUsesAbilityInteraction = true;
    // Called once by hand, so the highlight type is right before the first state change is
    // reported.
    OnInteractionStateChanged();
}

void AAbilityBasedQuestInteractionActor::EndPlay(EEndPlayReason Reason)
{
    if (InteractableComponent)
    {
        InteractableComponent->RemoveBindingsOf(this);
    }
    Super::EndPlay(Reason);
}

void AAbilityBasedQuestInteractionActor::GetTargetPromptLocation(FVector& OutLocation) const
{
    OutLocation = InteractableComponent ? InteractableComponent->GetPromptLocation() : GetActorLocation();
}

uint8 AAbilityBasedQuestInteractionActor::GetTargetPriority() const
{
    const UAbilitySystemComponent* Abilities = PlayerAbilities(*this);
    if (!Abilities)
    {
        return 1;
    }
    // The priority is 2 while the player carries the human tag and 0 otherwise; 1 above stands for
    // a player whose tags cannot be asked.
    return Abilities->HasMatchingGameplayTag(TAG_Player_IsHuman.GetTag()) ? 2 : 0;
}

void AAbilityBasedQuestInteractionActor::CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult)
{
    const APlayerController* Controller = UGameplayStatics::GetPlayerController(this, 0);
    if (const APlayerCameraManager* Camera = Controller ? Controller->PlayerCameraManager : nullptr)
    {
        // Starts from the player's present view, so everything but the rotation carries over; the
        // rotation is then turned towards this actor.
        OutResult = Camera->GetCameraCacheView();
    }
    else
    {
        Super::CalcCamera(DeltaTime, OutResult);
    }
    const FVector Direction = GetActorLocation() - OutResult.Location;
    // With the camera practically on the actor there is no direction to look in, and the rotation
    // is kept. The limit is a squared length, so it means a distance of 0.0001 units.
    if (Direction.SizeSquared() > 1e-8)
    {
        OutResult.Rotation = Direction.Rotation();
    }
}
