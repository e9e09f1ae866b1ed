#pragma once
// A volume that no shadowstep may aim through or into, and where the player cannot traverse: while the player
// character overlaps it, "Traversal.Blocked" is on the player (its anti-gravity abilities are cancelled on entry).
#include "Traversal/TraversalPlayerVolume.h"

class ANonTraversalVolume : public ATraversalPlayerVolume
{
    QS_CLASS(ANonTraversalVolume, ATraversalPlayerVolume)

protected:
    void OnPlayerEntered(UAbilitySystemComponent& Abilities) override;
    void OnPlayerLeft(UAbilitySystemComponent& Abilities) override;
};
