#pragma once
// Tells the sound engine the character's surroundings. Declared for the player character; the environment comes with audio.
#include "Framework/ActorComponent.h"

class UAudioCharacterEnvironmentComponent : public UActorComponent
{
    QS_CLASS(UAudioCharacterEnvironmentComponent, UActorComponent)
};
