#pragma once
// The interactable that opens the player's storage; its blueprint opens the storage and names the prompt.
#include "Core/Text.h"
#include "Framework/Actor.h"

class UInteractableComponent;
class USceneComponent;

class APlayerStorageActor : public AActor
{
    QS_CLASS(APlayerStorageActor, AActor)
public:
    APlayerStorageActor();

    USceneComponent* DefaultSceneRoot = nullptr;
    UInteractableComponent* InteractableComponent = nullptr;

    // Blueprint event: the prompt the interactable shows (empty here).
    virtual FText GetStorageInteractionPrompt() { return FText(); }

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
};
