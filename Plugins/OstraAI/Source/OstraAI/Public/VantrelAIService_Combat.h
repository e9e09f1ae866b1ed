#pragma once
// The game's combat service of an NPC's agent. Declared as the base of the main module's combat service; its
// start and stop come with the game AI.
#include "OstraAIService.h"

struct FVantrelAIService_Combat : public FOstraAIService_Combat
{
    QS_DERIVED_STRUCT(FVantrelAIService_Combat, FOstraAIService_Combat)
};
