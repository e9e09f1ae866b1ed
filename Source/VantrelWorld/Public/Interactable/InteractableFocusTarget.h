#pragma once
// Deprecated: a quest-type interactable beside a focusable that highlights a target actor, with a marker widget
// shown on entering focus while the player is near. Still supported for placed content; new content puts an
// interactable on the object itself.
#include "Focusable/FocusableTypes.h"
#include "Framework/Actor.h"
#include "Object/SoftObjectPtr.h"
#include "UI/UserWidget.h"

class UFocusableComponent;
class UInteractableComponent;
class UPrimitiveComponent;
class UQuestComponent;
class UWidgetComponent;

class AInteractableFocusTarget : public AActor
{
    QS_CLASS(AInteractableFocusTarget, AActor)
public:
    static constexpr float TickSeconds = 0.5f;

    AInteractableFocusTarget();

    UFocusableComponent* FocusableComponent = nullptr;
    UQuestComponent* QuestComponent = nullptr;
    UInteractableComponent* InteractableComponent = nullptr;
    UWidgetComponent* FocusWidgetComponent = nullptr;
    AActor* TargetHighlightActor = nullptr;
    bool bIncludeAttachedActorsInHighlight = false;
    EFocusableObjectCategory FocusableObjectCategory = EFocusableObjectCategory::Default;
    uint8 HighlightCategory = 0;
    bool bShowWidgetOnFocusEnter = true;
    bool bIsInteractableOnlyAfterFocus = true;
    float MaxDistanceToPlayerToShowFocusWidget = 3000.0f;
    bool bDisableAfterUse = true;
    // The marker; set on the widget component after construction when it is a user-widget class already in memory.
    TSoftClassPtr<UUserWidget> FocusedWidgetClass{FSoftObjectPath("/Game/_Quillstone/Player/HUD/Interactables/WBP_FocusRevelaedMarker.WBP_FocusRevelaedMarker_C")};
    std::vector<UPrimitiveComponent*> FocusHighlightPrimitives;
    bool bCanBeInteractive = true;
    bool bIsEnabled = true;
    bool bWasInteracted = false;
    bool bShouldFocusWidgetBeVisible = false;

    bool CanBeInteractedWith() const;
    bool IsEnabled() const { return bIsEnabled; }
    void SetEnabled(bool bEnabled);
    void SetInteractionEnabled(bool bEnabled);

    virtual void OnInteractionStarted();
    virtual void OnInteractionEnded() {}
    virtual void OnEnteredFocus();
    virtual void OnLeftFocus() {}

    void OnConstruction(const FTransform& Transform) override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;
};
