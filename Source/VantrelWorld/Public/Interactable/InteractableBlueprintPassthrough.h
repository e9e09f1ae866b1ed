#pragma once
// An interactable whose prompt, state and risk a script decides: begin play binds the interactable's hooks to the
// three events below, whose defaults make it a plain usable object with the prompt "Override in BP".
#include "Core/Text.h"
#include "Focusable/FocusableTypes.h"
#include "Framework/Actor.h"

class UInteractableComponent;

class AInteractableBlueprintPassthrough : public AActor
{
    QS_CLASS(AInteractableBlueprintPassthrough, AActor)
public:
    AInteractableBlueprintPassthrough();

    UInteractableComponent* Interactable = nullptr;

    virtual EInteractionRiskType GetRiskType() const { return EInteractionRiskType::None; }
    virtual EInteractableState GetInteractableState() const { return EInteractableState::Interactable; }
    virtual FText GetInteractablePrompt() const { return FText::FromString("Override in BP"); }

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
};
