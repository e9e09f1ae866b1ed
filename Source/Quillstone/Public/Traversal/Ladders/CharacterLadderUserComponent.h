#pragma once
// Lets a character climb ladders. Declared for the characters that carry it; climbing comes with the ladders.
#include "Framework/ActorComponent.h"

class UCharacterLadderUserComponent : public UActorComponent
{
    QS_CLASS(UCharacterLadderUserComponent, UActorComponent)
};
