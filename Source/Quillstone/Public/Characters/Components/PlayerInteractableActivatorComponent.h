#pragma once
// Drives the player's interaction with world objects. Declared with what the player character calls; the interaction comes with its own work.
#include "Framework/ActorComponent.h"

class UPlayerInteractableActivatorComponent : public UActorComponent
{
    QS_CLASS(UPlayerInteractableActivatorComponent, UActorComponent)
};
