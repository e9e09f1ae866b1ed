#pragma once
// Keeps the clothing foley of a humanoid's sounds in step with what it wears. Declared for the characters that create
// it; the sound logic waits until the audio exists.
#include "Framework/ActorComponent.h"

class UAudioCharacterFoleyComponent : public UActorComponent
{
    QS_CLASS(UAudioCharacterFoleyComponent, UActorComponent)
};
