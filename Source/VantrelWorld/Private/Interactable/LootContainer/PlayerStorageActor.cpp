/*
 * Gives a storage actor an interactable component whose prompt comes from
 * GetStorageInteractionPrompt. The prompt is bound in BeginPlay and released in EndPlay.
 */
#include "Interactable/LootContainer/PlayerStorageActor.h"
#include "Focusable/InteractableComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(APlayerStorageActor, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, DefaultSceneRoot);
    QS_PROPERTY(C, InteractableComponent);
})

APlayerStorageActor::APlayerStorageActor()
{
    DefaultSceneRoot = CreateDefaultSubobject<USceneComponent>("DefaultSceneRoot");
    SetRootComponent(DefaultSceneRoot);
    InteractableComponent = CreateDefaultSubobject<UInteractableComponent>("InteractableComponent");
    InteractableComponent->SetupAttachment(DefaultSceneRoot);
}

void APlayerStorageActor::BeginPlay()
{
    Super::BeginPlay();
    InteractableComponent->PromptOverride = TDelegate<bool(FText&)>::CreateWeakLambda(this, [this](FText& Out) {
        // Asked for on each query rather than stored, so the text can change while the actor is in
        // play.
        Out = GetStorageInteractionPrompt();
        return true;
    });
}

void APlayerStorageActor::EndPlay(EEndPlayReason Reason)
{
    // Unbinds before the base class shuts down, so no prompt query reaches the actor after that.
    InteractableComponent->RemoveBindingsOf(this);
    Super::EndPlay(Reason);
}
