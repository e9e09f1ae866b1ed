#pragma once
// The player's traversal (vaults, climbs, transitions). Declared for the player character, which finds it among its components.
#include "Framework/ActorComponent.h"

class UQSPlayerTraversalComponent : public UActorComponent
{
    QS_CLASS(UQSPlayerTraversalComponent, UActorComponent)
};
