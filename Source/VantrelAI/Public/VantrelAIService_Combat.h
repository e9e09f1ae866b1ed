#pragma once
// The game's combat service of an NPC's agent: it follows the attack animation's windows (hit, combo, movement,
// invincibility, range check, claws) and resets them when another action starts. Game thread only.
#include "OstraAIService.h"

struct FVantrelAIService_Combat : public FOstraAIService_Combat
{
    QS_DERIVED_STRUCT(FVantrelAIService_Combat, FOstraAIService_Combat)
    // Closes what the last attack opened: the combo window, the hit window (forced).
    void ResetCombat();
};
