#pragma once
// The component through which the player, quests and AI interact with an actor: its owner answers the state,
// prompt, prompt location and line-of-sight queries through the bindings below. Declared with what the characters
// use; focus detection, ranges, highlights and quest use come with the world objects.
#include "Core/Delegate.h"
#include "Core/Text.h"
#include "Framework/SceneComponent.h"

// What the focus system may do with an actor now.
QS_ENUM(EInteractableState, uint8, None = 0, Disabled = 1, NeedsFocus = 2, Visible = 3, Interactable = 4)
// How the focus highlights an interactable.
QS_ENUM(EFocusHighlightType, uint8, Disabled = 0, Regular = 1, Important = 2, Hostile = 3)
// A quest interactable is used by quests rather than by the owner's own interaction.
QS_ENUM(EInteractableType, uint8, Default = 0, Quest = 1)

class UInteractableComponent : public USceneComponent
{
    QS_CLASS(UInteractableComponent, USceneComponent)
public:
    EInteractableType InteractableType = EInteractableType::Default;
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
    // The player started interacting.
    TMulticastDelegate<void()> OnInteractionStarted;

    EInteractableState QueryState() const;
    FText QueryPrompt() const;
    FVector QueryPromptLocation() const;
    bool QueryLineOfSight(bool bIncoming, const FVector& ViewerPoint) const;
    // Drops every query binding and interaction-start binding of the object.
    void RemoveBindingsOf(const void* Object);
};
