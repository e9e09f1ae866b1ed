#pragma once
// The player's diagnostics recorder: keeps the player's whereabouts in the crash context.
#include "Framework/ActorComponent.h"

class UPlayerBlackBox : public UActorComponent
{
    QS_CLASS(UPlayerBlackBox, UActorComponent)
};
