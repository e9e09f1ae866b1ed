#pragma once
// The combat component of an NPC. Declared with the operations the game's framework uses; the component
// itself is built with combat.
#include "Framework/ActorComponent.h"

class UNPCCombatComponent : public UActorComponent
{
    QS_CLASS(UNPCCombatComponent, UActorComponent)
public:
    // The NPC fights with its fists whatever it carries.
    virtual void SetForcedFistfightMode(bool bEnabled);
};
