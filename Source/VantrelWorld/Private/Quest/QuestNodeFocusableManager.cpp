/*
 * Two quest nodes that change how the actors behind a reference can be focused or used. The
 * focusable node stores a highlight type in the world state system, while the interactable node
 * acts directly on the components of resolved actors. Both react only to the In input, and both
 * fire Out whether or not an actor was found.
 */
#include "Quest/QuestNodeFocusableManager.h"
#include "Framework/WorldContextSubsystem.h"
#include "Focusable/InteractableComponent.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestNodeFocusableManager, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, ActorReference);
    QS_PROPERTY(C, bModifyHighlightType);
    QS_PROPERTY(C, FocusHighlightType);
})
QS_IMPLEMENT_CLASS(UQuestNodeInteractableManager, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, ActorReference);
    QS_PROPERTY(C, bModifyInteractableState);
    QS_PROPERTY(C, InteractableState);
    QS_PROPERTY(C, bResetQuestInteractionCounter);
})

namespace
{
const FName QuestNodeIn("In");
const FName QuestNodeOut("Out");
} // namespace

UQuestNodeFocusableManager::UQuestNodeFocusableManager()
{
    Inputs = {QuestNodeIn};
    Outputs = {QuestNodeOut};
}

void UQuestNodeFocusableManager::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    const FName InputName = Activation.GetInputName();
    // Any other input ends here without firing Out.
    if (InputName != QuestNodeIn)
    {
        return;
    }
    UWorld* World = GetWorld();
    UWorldStateSystemInterface* WorldState = GetSubsystem<UWorldStateSystemInterface>(World);
    if (bModifyHighlightType && WorldState)
    {
        // Counts the live actors reached, because the fallback by name is meant only for when
        // there are none.
        int32 Resolved = 0;
        FActorReferenceResolveContext(World, ActorReference).ResolveActors([&](AActor* Actor) -> uint8 {
            if (Actor)
            {
                WorldState->SetFocusableStateById(Actor->PersistentActorGuid, uint8(FocusHighlightType));
                ++Resolved;
            }
            return 0;
        });
        const auto* Static = Cast<UStaticActorReference>(ActorReference.ReferenceType);
        // A static reference still holds its actor's path when the actor does not resolve, so the
        // highlight can be stored under that path. One resolved actor is enough to skip this, as
        // its state was already stored by guid.
        if (Resolved == 0 && Static && !Static->Actor.IsNull())
        {
            WorldState->SetFocusableStateByName(Static->Actor.ToString(), uint8(FocusHighlightType));
        }
    }
    Activation.TriggerOutputByName(QuestNodeOut);
}

UQuestNodeInteractableManager::UQuestNodeInteractableManager()
{
    Inputs = {QuestNodeIn};
    Outputs = {QuestNodeOut};
}

void UQuestNodeInteractableManager::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    const FName InputName = Activation.GetInputName();
    if (InputName != QuestNodeIn)
    {
        return;
    }
    // Out is triggered before the components are touched, the reverse of the focusable node. Nodes
    // after this one cannot count on the new state being set when they are triggered.
    Activation.TriggerOutputByName(QuestNodeOut);
    FActorReferenceResolveContext(GetWorld(), ActorReference).ResolveActors([this](AActor* Actor) -> uint8 {
        // A null actor gives an empty list, so the loop simply does nothing for it.
        for (UInteractableComponent* Interactable : Actor ? Actor->GetComponents<UInteractableComponent>() : std::vector<UInteractableComponent*>())
        {
            if (bModifyInteractableState)
            {
                Interactable->SetState(InteractableState, false);
            }
            if (bResetQuestInteractionCounter)
            {
                Interactable->ResetQuestInteractionCounter();
            }
        }
        return 0;
    });
}
