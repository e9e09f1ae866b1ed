/*
 * An actor for a dead body that the player can speak with. BeginPlay hooks it to its interactable
 * component, which then asks it for the prompt and the interaction state and reports focus and
 * interaction. An interaction is passed to the player's ability system as a gameplay event; this
 * code does not change CurrentState itself. The visual effect is switched on and off separately,
 * with one instance at a time.
 */
#include "Necrospeak/DEPRECATED_NecrospeakBodyActor.h"
#include "Focusable/InteractableComponent.h"
#include "Necrospeak/NecrospeakAbility.h"
#include "Necrospeak/NecrospeakLootable.h"
#include "VantrelAbilityTags.h"
#include "VantrelBlueprintFunctionLibrary.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/NiagaraComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ADEPRECATED_NecrospeakBodyActor, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, Lootables);
    QS_PROPERTY(C, CurrentState);
    QS_PROPERTY(C, StaticMeshComponent);
    QS_PROPERTY(C, SkeletalMeshComponent);
    QS_PROPERTY(C, InteractableComponent);
    QS_PROPERTY(C, NecrospeakVFX);
})

ADEPRECATED_NecrospeakBodyActor::ADEPRECATED_NecrospeakBodyActor()
{
    auto* Root = CreateDefaultSubobject<USceneComponent>("Root");
    SetRootComponent(Root);
    InteractableComponent = CreateDefaultSubobject<UInteractableComponent>("Interaction");
    InteractableComponent->SetupAttachment(Root);
    StaticMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>("StaticMesh");
    StaticMeshComponent->SetupAttachment(Root);
    SkeletalMeshComponent = CreateDefaultSubobject<USkeletalMeshComponent>("SkeletalMesh");
    SkeletalMeshComponent->SetupAttachment(Root);
}

// Both the body's own state and the player's ability must allow it, so the answer can change while
// the body stays the same.
bool ADEPRECATED_NecrospeakBodyActor::IsNecrospeakAvailable() const
{
    return CurrentState == ENecrospeakState::Active &&
           UVantrelBlueprintFunctionLibrary::CanPlayerActivateAbility(this, TSubclassOf<UGameplayAbility>(UNecrospeakAbility::StaticClass()));
}

// The component's default state can only restrict: a body disabled there stays disabled even when
// the ability is available.
EInteractableState ADEPRECATED_NecrospeakBodyActor::GetBodyInteractionState() const
{
    return InteractableComponent->GetDefaultInteractionState() == EInteractableState::Interactable && IsNecrospeakAvailable() ? EInteractableState::Interactable
                                                                                                                            : EInteractableState::Disabled;
}

void ADEPRECATED_NecrospeakBodyActor::OnEnteredFocus()
{
    InteractableComponent->SetHighlight(IsNecrospeakAvailable() ? EFocusHighlightType::Important : EFocusHighlightType::Disabled, false);
}

// Without a player ability system the interaction is dropped. The payload names the player's owner
// as instigator and this body as target, so the receiver can tell which body was used.
void ADEPRECATED_NecrospeakBodyActor::OnInteractedWith()
{
    UAbilitySystemComponent* Player = UVantrelBlueprintFunctionLibrary::GetPlayerAbilitySystemComponent(this);
    if (!Player)
    {
        return;
    }
    FGameplayEventData Payload;
    Payload.EventTag = TAG_Abilities_Necrospeak;
    Payload.Instigator = Player->GetOwner();
    Payload.Target = this;
    Player->HandleGameplayEvent(TAG_Abilities_Necrospeak, &Payload);
}

void ADEPRECATED_NecrospeakBodyActor::ActivateVFX()
{
    // A second call while an effect exists does nothing, so the pointer to the running one is not
    // lost.
    if (!NecrospeakVFX || SpawnedNecrospeakVFX)
    {
        return;
    }
    // Automatic destruction and activation are both off, hence the Activate call below and the
    // explicit DestroyComponent in DeactivateVFX.
    SpawnedNecrospeakVFX = UNiagaraFunctionLibrary::SpawnSystemAttached(NecrospeakVFX, GetRootComponent(), NAME_None, FVector(), FRotator(),
                                                                       EAttachLocation::KeepRelativeOffset, false, false);
    if (SpawnedNecrospeakVFX)
    {
        SpawnedNecrospeakVFX->Activate();
    }
}

void ADEPRECATED_NecrospeakBodyActor::DeactivateVFX()
{
    if (UNiagaraComponent* Effect = SpawnedNecrospeakVFX)
    {
        Effect->Deactivate();
        Effect->DestroyComponent();
        // Clearing the pointer lets ActivateVFX spawn the effect again.
        SpawnedNecrospeakVFX = nullptr;
    }
}

void ADEPRECATED_NecrospeakBodyActor::BeginPlay()
{
    // The overrides are bound before Super::BeginPlay, so whatever starts there already sees this
    // body's prompt and state. Returning true tells the component that the value was supplied.
    InteractableComponent->PromptOverride.BindWeakLambda(this, [](FText& OutPrompt) {
        OutPrompt = FText::AsLocalizable("VantrelWorld", "NecrospeakPrompt", "Speak With the Dead");
        return true;
    });
    InteractableComponent->StateOverride.BindWeakLambda(this, [this](EInteractableState& OutState) {
        OutState = GetBodyInteractionState();
        return true;
    });
    InteractableComponent->OnEnteredFocusNative.AddUObject(this, &ADEPRECATED_NecrospeakBodyActor::OnEnteredFocus);
    InteractableComponent->OnInteractionTriggered.Add(
        TScriptDelegate<void()>::Create(this, "OnInteractedWith", &ADEPRECATED_NecrospeakBodyActor::OnInteractedWith));
    Super::BeginPlay();
}

void ADEPRECATED_NecrospeakBodyActor::EndPlay(EEndPlayReason Reason)
{
    // Takes back the bindings made in BeginPlay before the actor ends, and removes an effect that
    // may still be running.
    InteractableComponent->RemoveBindingsOf(this);
    DeactivateVFX();
    Super::EndPlay(Reason);
}
