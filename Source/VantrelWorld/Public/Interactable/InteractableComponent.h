#pragma once
// The component through which the player, quests and AI interact with an actor: its owner answers the state,
// prompt, prompt location, range, risk, highlight and line-of-sight queries through the bindings below. Declared
// with what the characters use; focus detection, the range distances and quest use come with the world objects.
#include "Core/Delegate.h"
#include "Core/Text.h"
#include "Framework/SceneComponent.h"

// What the focus system may do with an actor now.
QS_ENUM(EInteractableState, uint8, None = 0, Disabled = 1, NeedsFocus = 2, Visible = 3, Interactable = 4)
// How the focus highlights an interactable.
QS_ENUM(EFocusHighlightType, uint8, Disabled = 0, Regular = 1, Important = 2, Hostile = 3)
// A quest interactable is used by quests rather than by the owner's own interaction.
QS_ENUM(EInteractableType, uint8, Default = 0, Quest = 1)
// The distance class from which the player may interact (indexes the world's interaction ranges).
QS_ENUM(EInteractionRange, uint8, Close = 0, Medium = 1, Far = 2, Farther = 3, Farthest = 4, FartherThanFarthest = 5)
// What the prompt warns of.
QS_ENUM(EInteractionRiskType, uint8, None = 0, Dangerous = 1, MaxHunger = 2)

class UInteractableComponent : public USceneComponent
{
    QS_CLASS(UInteractableComponent, USceneComponent)
public:
    EInteractableType InteractableType = EInteractableType::Default;
    EInteractionRange InteractionRange = EInteractionRange::Medium;
    // The component's own state, which the owner's state query falls back on.
    EInteractableState InteractableState = EInteractableState::None;
    // The component moves with its owner, so focus detection re-reads its location.
    bool bEverMoves = false;
    // A quest enabled the use of this interactable.
    bool bEnabledFromQuest = false;
    // The player's focus is on it (set by the focus detection).
    bool bIsInFocus = false;
    // The highlight the focus shows on it.
    EFocusHighlightType Highlight = EFocusHighlightType::Regular;
    void SetHighlight(EFocusHighlightType Type) { Highlight = Type; }

    // Has the focus detection read the state anew (it listens to OnFocusStateRefreshed).
    void RefreshFocusState() { OnFocusStateRefreshed.Broadcast(); }
    TMulticastDelegate<void()> OnFocusStateRefreshed;

    // Type Quest, or enabled from a quest.
    bool IsQuestInteractable() const { return InteractableType == EInteractableType::Quest || bEnabledFromQuest; }
    // Whether quests depend on it now: here, whether it is a quest interactable.
    virtual bool IsQuestImportantInteractable() const { return IsQuestInteractable(); }
    // The interactable is switched on.
    bool bInteractionEnabled = true;
    // It shows only once the player's focus is on it.
    bool bNeedsFocus = false;

    // --- the owner's answers (unbound: the component's own state, an empty prompt, its own location, and the
    // incoming line-of-sight answer) ---
    TDelegate<EInteractableState()> StateQuery;
    TDelegate<FText()> PromptQuery;
    TDelegate<FVector()> PromptLocationQuery;
    // (the answer so far, the viewer's point) -> whether the viewer sees the interactable.
    TDelegate<bool(bool, const FVector&)> LineOfSightQuery;
    TDelegate<EInteractionRange()> RangeQuery;
    TDelegate<EInteractionRiskType()> RiskQuery;
    // Writes the highlight and answers true to override the component's own.
    TDelegate<bool(EFocusHighlightType&)> HighlightTypeOverride;
    // The player started interacting.
    TMulticastDelegate<void()> OnInteractionStarted;

    EInteractableState QueryState() const;
    FText QueryPrompt() const;
    FVector QueryPromptLocation() const;
    bool QueryLineOfSight(bool bIncoming, const FVector& ViewerPoint) const;
    // Unbound: InteractionRange, no risk, Highlight.
    EInteractionRange QueryRange() const;
    EInteractionRiskType QueryRiskType() const;
    EFocusHighlightType QueryHighlightType() const;
    // Drops every query binding and interaction-start binding of the object.
    void RemoveBindingsOf(const void* Object);
};
