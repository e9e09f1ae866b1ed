#pragma once
// A volume that changes how traversal behaves inside it: while the player character overlaps it, the tag of each set
// flag is on the player; leaving the volume or its end of play removes exactly those. A force-end volume also ends a
// claw ride that is wholly inside.
#include "Tags/GameplayTagContainer.h"
#include "Traversal/TraversalPlayerVolume.h"

class ATraversalModVolume : public ATraversalPlayerVolume
{
    QS_CLASS(ATraversalModVolume, ATraversalPlayerVolume)
public:
    // "Traversal.ForceLLD".
    bool bForceLedgeLookingDown = false;
    // "Traversal.BlockedLLD".
    bool bDisableLedgeLookingDown = false;
    // "Traversal.ClawRide.ForceWhenFalling".
    bool bFallingForcesClawRide = false;
    // "Traversal.ClawRide.ForceEnd": a claw ride of a player carrying it ends once top, centre and bottom are inside.
    bool bForceEndClawRide = false;

protected:
    void OnPlayerEntered(UAbilitySystemComponent& Abilities) override;
    void OnPlayerLeft(UAbilitySystemComponent& Abilities) override;

private:
    // The tags this volume added to the player.
    FGameplayTagContainer AddedTags;
};
