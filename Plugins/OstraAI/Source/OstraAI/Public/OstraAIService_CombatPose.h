#pragma once
// The agent service that keeps an agent's guard-state record ("OstraAI.Service.Combat.Pose"), which its character's
// combat anim layer copies on the game thread. The record is all this service is: the game's pose service derives it
// and fills the record as it ticks.
#include "OstraAIService.h"

// Seven bytes, in this order. GuardDirection bits: 1 top, 2 bottom, 4 left, 8 right.
struct FOstraAIGuardState
{
    bool bBlocking = false;
    bool bInCombat = false;
    bool bLeftPose = false;
    bool bPelvisLeftPose = false;
    bool bWantsRightPose = false;
    uint8 GuardDirection = 0;
    bool bSwordSimulation = false;
};
static_assert(sizeof(FOstraAIGuardState) == 7);

struct FOstraAIService_CombatPose : public FOstraAIService
{
    QS_DERIVED_STRUCT(FOstraAIService_CombatPose, FOstraAIService)
    // Written on the game thread only; the board's combat state belongs to the agent's combat service.
    FOstraAIGuardState GuardState;
};
