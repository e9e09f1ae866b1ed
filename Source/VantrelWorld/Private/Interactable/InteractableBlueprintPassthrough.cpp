/*
 * Makes an interactable component take its prompt, state and risk type from this actor's getters.
 * BeginPlay installs the overrides and then announces an update, and EndPlay removes what is bound
 * to this actor.
 */
#include "Interactable/InteractableBlueprintPassthrough.h"
#include "Focusable/InteractableComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AInteractableBlueprintPassthrough, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, Interactable); })

AInteractableBlueprintPassthrough::AInteractableBlueprintPassthrough()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    Interactable = CreateDefaultSubobject<UInteractableComponent>("Interactable");
    Interactable->SetupAttachment(GetRootComponent());
}

void AInteractableBlueprintPassthrough::BeginPlay()
{
    Super::BeginPlay();
    // The getter runs at query time, so the component keeps no copy of the prompt that could go
    // stale.
    Interactable->PromptOverride = TDelegate<bool(FText&)>::CreateWeakLambda(this, [this](FText& Out) {
        Out = GetInteractablePrompt();
        return true;
    });
    Interactable->StateOverride = TDelegate<bool(EInteractableState&)>::CreateWeakLambda(this, [this](EInteractableState& Out) {
        Out = GetInteractableState();
        return true;
    });
    Interactable->RiskTypeOverride = TDelegate<EInteractionRiskType()>::CreateWeakLambda(this, [this] { return GetRiskType(); });
    // Comes last, because listeners that query during the update need to find the overrides in
    // place.
    Interactable->NotifyInteractableUpdated();
}

void AInteractableBlueprintPassthrough::EndPlay(EEndPlayReason Reason)
{
    if (Interactable)
    {
        Interactable->RemoveBindingsOf(this);
    }
    Super::EndPlay(Reason);
}
