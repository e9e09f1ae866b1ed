#pragma once
// The component that makes an actor focusable by the player. Declared with what the world state applies and what
// the characters give it; the component itself is built with the world objects.
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"
#include "Interactable/InteractableComponent.h"

#include <utility>
#include <vector>

class UFocusableComponent : public UActorComponent
{
    QS_CLASS(UFocusableComponent, UActorComponent)
public:
    // Answers the owner's focus state; false when it has no answer.
    using FStateProvider = TDelegate<bool(EInteractableState&)>;

    // The focusable state (highlight kind) that a quest set for the actor: the world state announces it to the
    // focusables of the actor with that persistent GUID, from their begin play to their end play.
    virtual void SetFocusableState(uint8 State) = 0;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    FDelegateHandle AddStateProvider(FStateProvider Provider);
    void RemoveStateProvider(FDelegateHandle Handle);
    // The answer of the first provider, in the order they were added, that gives one; None when none does.
    EInteractableState EvaluateState() const;
    // Takes the state from the providers again (the focus detection reads it).
    virtual void RefreshState() { CurrentState = EvaluateState(); }
    EInteractableState GetCurrentState() const { return CurrentState; }

private:
    std::vector<std::pair<FDelegateHandle, FStateProvider>> StateProviders;
    FDelegateHandle FocusableStateHandle;
    EInteractableState CurrentState = EInteractableState::None;
};
