#pragma once
// The agent service that keeps an agent's guard-state record ("OstraAI.Service.Combat.Pose"), which its character's
// combat anim layer copies on the game thread. Declared with its record; what fills it waits until the game AI exists.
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

struct FOstraAIService_CombatPose : public FOstraAIService_Combat
{
    QS_DERIVED_STRUCT(FOstraAIService_CombatPose, FOstraAIService_Combat)
    FOstraAIGuardState GuardState;
    // The guard record is all it keeps: the board's combat state belongs to the agent's combat service.
    void CreateCombatState() override {}
    void DestroyCombatState() override {}
};
