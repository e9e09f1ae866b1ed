#pragma once
// The player's anti-gravity power: walking on walls and ceilings. Declared with what the game's framework
// reads; the mode itself (surfaces, transitions, effects) is built with the traversal powers.
#include "Framework/ActorComponent.h"

class UQSCharacterAntiGravComponent : public UActorComponent
{
    QS_CLASS(UQSCharacterAntiGravComponent, UActorComponent)
public:
    // The mode is on: the character walks on a wall or ceiling and turns with it, not with combat.
    virtual bool GetAntiGravModeEnabled() const { return bAntiGravModeEnabled; }

protected:
    // Set while the mode runs, from its start to its end.
    bool bAntiGravModeEnabled = false;
};
