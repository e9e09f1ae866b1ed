#pragma once
// A humanoid NPC: it interacts, greets the player with one-liners and carries a sheathed weapon at its belt.
#include "Characters/HumanoidCharacter.h"

class AHumanoidNPCBase : public AHumanoidCharacter
{
    QS_CLASS(AHumanoidNPCBase, AHumanoidCharacter)
public:
    // The NPC greets the player with one-liners when interacted with.
    bool bOneLinerInteractionEnabled = true;
    // The NPC carries its weapon sheathed at its belt.
    bool bShouldHaveWeaponAtBelt = true;
};
