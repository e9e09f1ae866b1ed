/*
 * Joins a focusable root, an interactable component, a quest component and a screen-space widget
 * in one actor that can be enabled, focused and used. BeginPlay gathers the actors to highlight,
 * sets the starting state and binds the interaction and focus callbacks. Entering focus decides
 * whether the widget is wanted, and Tick shows it while the player is also near enough. Use is
 * remembered, so that a target meant for one use is not enabled again.
 */
#include "Interactable/InteractableFocusTarget.h"
#include "Core/Log.h"
#include "Focusable/InteractableComponent.h"
#include "Framework/ChildActorComponent.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/PrimitiveComponent.h"
#include "Object/ClassRegistration.h"
#include "QuestComponent.h"
#include "UI/WidgetComponent.h"

QS_IMPLEMENT_CLASS(AInteractableFocusTarget, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, FocusableComponent);
    QS_PROPERTY(C, QuestComponent);
    QS_PROPERTY(C, InteractableComponent);
    QS_PROPERTY(C, FocusWidgetComponent);
    QS_PROPERTY(C, TargetHighlightActor);
    QS_PROPERTY(C, bIncludeAttachedActorsInHighlight);
    QS_PROPERTY(C, FocusableObjectCategory);
    QS_PROPERTY(C, HighlightCategory);
    QS_PROPERTY(C, bShowWidgetOnFocusEnter);
    QS_PROPERTY(C, bIsInteractableOnlyAfterFocus);
    QS_PROPERTY(C, MaxDistanceToPlayerToShowFocusWidget);
    QS_PROPERTY(C, bDisableAfterUse);
    QS_PROPERTY(C, FocusedWidgetClass);
    QS_PROPERTY(C, FocusHighlightPrimitives);
    QS_PROPERTY(C, bCanBeInteractive);
    QS_PROPERTY(C, bIsEnabled);
})

AInteractableFocusTarget::AInteractableFocusTarget()
{
    PrimaryActorTick.bCanEverTick = true;
    // Tick does no more of its own than refresh the widget's visibility, so this interval sets how
    // late the widget may react to the player's distance.
    PrimaryActorTick.TickInterval = TickSeconds;
    FocusableComponent = CreateDefaultSubobject<UFocusableComponent>("Focusable");
    FocusableComponent->bOnlyForcedRefresh = true;
    FocusableComponent->HighlightType = EFocusHighlightType::Disabled;
    SetRootComponent(FocusableComponent);
    QuestComponent = CreateDefaultSubobject<UQuestComponent>("Quest");
    InteractableComponent = CreateDefaultSubobject<UInteractableComponent>("Interactable");
    InteractableComponent->InteractableType = EInteractableType::Quest;
    InteractableComponent->SetupAttachment(FocusableComponent);
    FocusWidgetComponent = CreateDefaultSubobject<UWidgetComponent>("Focus Widget");
    FocusWidgetComponent->SetupAttachment(FocusableComponent);
    FocusWidgetComponent->SetWidgetSpace(EWidgetSpace::Screen);
    FocusWidgetComponent->SetDrawAtDesiredSize(true);
}

void AInteractableFocusTarget::OnConstruction(const FTransform& Transform)
{
    Super::OnConstruction(Transform);
    // Without a loaded class the widget component keeps the class it already has.
    if (UClass* Class = FocusedWidgetClass.Get())
    {
        FocusWidgetComponent->SetWidgetClass(Class);
    }
}

bool AInteractableFocusTarget::CanBeInteractedWith() const { return InteractableComponent->IsInteractionEnabled(); }

void AInteractableFocusTarget::SetEnabled(bool bEnabled)
{
    // Stored first, because SetInteractionEnabled reads it: in the other order, enabling a
    // disabled target would run into the guard there and leave it disabled.
    bIsEnabled = bEnabled;
    SetInteractionEnabled(bEnabled);
}

void AInteractableFocusTarget::SetInteractionEnabled(bool bEnabled)
{
    // Either flag being off forces Disabled, even when the caller asks to enable.
    if (!bCanBeInteractive || !bIsEnabled)
    {
        InteractableComponent->SetState(EInteractableState::Disabled, false);
        return;
    }
    // Refuses just the enabling of a used one-time target; a call to disable it still goes
    // through.
    if (bEnabled && bWasInteracted && bDisableAfterUse)
    {
        return;
    }
    InteractableComponent->SetState(bEnabled ? EInteractableState::Interactable : EInteractableState::Disabled, false);
}

void AInteractableFocusTarget::BeginPlay()
{
    // A reference to the component's own list, rebuilt from empty so that no entry is kept from
    // before. It is filled ahead of Super::BeginPlay, so whatever reads it there finds it
    // complete.
    std::vector<AActor*>& Extra = InteractableComponent->ExtraActorsToHighlight;
    Extra.clear();
    if (TargetHighlightActor)
    {
        Extra.push_back(TargetHighlightActor);
        for (UChildActorComponent* Child : TargetHighlightActor->GetComponents<UChildActorComponent>())
        {
            if (AActor* ChildActor = Child->GetChildActor())
            {
                Extra.push_back(ChildActor);
            }
        }
        if (bIncludeAttachedActorsInHighlight)
        {
            // The false keeps the entries gathered above instead of resetting the list, and the
            // true also takes in actors attached to attached ones.
            TargetHighlightActor->GetAttachedActors(Extra, false, true);
        }
    }
    Super::BeginPlay();
    FocusWidgetComponent->SetVisibility(false);
    SetInteractionEnabled(bIsEnabled && !bIsInteractableOnlyAfterFocus);
    // For a target that needs focus first, the call above leaves Disabled, and this one turns it
    // into NeedsFocus.
    InteractableComponent->SetState(bIsInteractableOnlyAfterFocus ? EInteractableState::NeedsFocus
                                                                  : (bIsEnabled ? EInteractableState::Interactable : EInteractableState::Disabled),
                                    false);
    InteractableComponent->OnInteractionStarted.AddUnique(TScriptDelegate<void()>::Create(this, "OnInteractionStarted", &ThisClass::OnInteractionStarted));
    InteractableComponent->OnInteractionEnded.AddUnique(TScriptDelegate<void()>::Create(this, "OnInteractionEnded", &ThisClass::OnInteractionEnded));
    InteractableComponent->OnEnteredFocus.AddUnique(TScriptDelegate<void()>::Create(this, "OnEnteredFocus", &ThisClass::OnEnteredFocus));
    InteractableComponent->OnLeftFocus.AddUnique(TScriptDelegate<void()>::Create(this, "OnLeftFocus", &ThisClass::OnLeftFocus));
    const FText Diagnostic = FText::AsLocalizable("VantrelInteractable", "InteractableFocusTargetDeprecated",
                                                  "Interactable Focus Target has been deprecated. Replace it with an Interactable component on the parent object.");
    // Logged as each such actor begins play, with its name, so the ones still to be replaced can
    // be found.
    QS_LOG(LogCore, Warning, "%s: %s", GetName().c_str(), Diagnostic.ToString().c_str());
}

void AInteractableFocusTarget::EndPlay(EEndPlayReason Reason)
{
    InteractableComponent->RemoveBindingsOf(this);
    Super::EndPlay(Reason);
}

void AInteractableFocusTarget::OnInteractionStarted()
{
    // Set even when bDisableAfterUse is off, so switching that flag on later also counts the
    // earlier use.
    bWasInteracted = true;
    if (bDisableAfterUse)
    {
        SetInteractionEnabled(false);
    }
}

void AInteractableFocusTarget::OnEnteredFocus()
{
    if (bShowWidgetOnFocusEnter)
    {
        // Stores just the wish to show the widget, and Tick turns it into visibility. A target
        // that is disabled, or has used up its one interaction, stays without a widget even in
        // focus.
        bShouldFocusWidgetBeVisible = InteractableComponent->IsInteractionEnabled() && !(bDisableAfterUse && bWasInteracted);
    }
}

void AInteractableFocusTarget::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    const APawn* Player = UGameplayStatics::GetPlayerPawn(this, 0);
    const double MaxDistance = MaxDistanceToPlayerToShowFocusWidget;
    // Squared values are compared, which saves a square root. With a maximum of 300, a player 200
    // units away gives 40000 <= 90000 and the widget may show; at exactly 300 it still does.
    // Without a player pawn it is hidden.
    FocusWidgetComponent->SetVisibility(bShouldFocusWidgetBeVisible && Player &&
                                        FVector::DistSquared(Player->GetActorLocation(), GetActorLocation()) <= MaxDistance * MaxDistance);
}
