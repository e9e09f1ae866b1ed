#pragma once
// The component that makes an actor focusable by the player. Declared with what the world state applies;
// the component itself is built with the world objects.
#include "Framework/ActorComponent.h"

class UFocusableComponent : public UActorComponent
{
    QS_CLASS(UFocusableComponent, UActorComponent)
public:
    // The focusable state (highlight kind) that a quest set for the actor.
    virtual void SetFocusableState(uint8 State) = 0;
};
