#pragma once
// The player's focus abilities in combat. Declared for the player character; the abilities come with focus.
#include "Framework/ActorComponent.h"

class UCombatFocusComponent : public UActorComponent
{
    QS_CLASS(UCombatFocusComponent, UActorComponent)
};
