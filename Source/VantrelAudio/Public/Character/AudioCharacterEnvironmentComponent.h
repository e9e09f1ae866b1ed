#pragma once
// Tells the sound engine the character's surroundings. Declared for the player character; the environment itself waits
// until the audio exists.
#include "Framework/ActorComponent.h"

class UAudioCharacterEnvironmentComponent : public UActorComponent
{
    QS_CLASS(UAudioCharacterEnvironmentComponent, UActorComponent)
};
