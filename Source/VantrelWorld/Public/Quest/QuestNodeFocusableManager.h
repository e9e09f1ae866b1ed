#pragma once
// On "In": stores the highlight type in the world state for every actor the reference resolves to (which applies it
// to the actor's focusables); when none resolves and it names a placed actor by path, stores it under that path for
// the actor's next begin play. Then "Out".
#include "Actors/ActorReference.h"
#include "Focusable/FocusableTypes.h"
#include "QuestNode.h"

class UQuestNodeFocusableManager : public UQuestNode
{
    QS_CLASS(UQuestNodeFocusableManager, UQuestNode)
public:
    UQuestNodeFocusableManager();

    FActorReference ActorReference;
    bool bModifyHighlightType = false;
    EFocusHighlightType FocusHighlightType = EFocusHighlightType::Disabled;

    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};

// On "In": triggers "Out" first, then sets the state of, or resets the quest counter of, every interactable of every
// actor the reference resolves to.
class UQuestNodeInteractableManager : public UQuestNode
{
    QS_CLASS(UQuestNodeInteractableManager, UQuestNode)
public:
    UQuestNodeInteractableManager();

    FActorReference ActorReference;
    bool bModifyInteractableState = false;
    EInteractableState InteractableState = EInteractableState::None;
    bool bResetQuestInteractionCounter = false;

    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
