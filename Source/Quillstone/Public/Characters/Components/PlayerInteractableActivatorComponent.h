#pragma once
// Drives the player's interaction with world objects. Declared with what the player character calls; the interaction
// itself waits until the interaction with world objects exists.
#include "Framework/ActorComponent.h"

class UPlayerInteractableActivatorComponent : public UActorComponent
{
    QS_CLASS(UPlayerInteractableActivatorComponent, UActorComponent)
public:
    // Ends the interaction the player holds now at once (nothing without one); the interaction fills it.
    virtual void EndInteraction() {}
    // Whether an interaction runs on the player now (none until the interaction fills it).
    virtual bool IsInteractionRunning() const { return false; }
};
