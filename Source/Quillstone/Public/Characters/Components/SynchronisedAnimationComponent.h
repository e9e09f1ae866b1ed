#pragma once
// Plays paired animations with another character. Declared for the player character; the pairing comes with combat.
#include "Framework/ActorComponent.h"

class USynchronisedAnimationComponent : public UActorComponent
{
    QS_CLASS(USynchronisedAnimationComponent, UActorComponent)
};
