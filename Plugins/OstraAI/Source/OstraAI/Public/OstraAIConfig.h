#pragma once
// The AI configuration of a kind of NPC, used through its class default object. Declared with what combat reads; the
// rest waits until the game AI exists.
#include "Object/Object.h"

class UOstraAIConfig : public UObject
{
    QS_CLASS(UOstraAIConfig, UObject)
public:
    // The player's special attacks allowed against this NPC: after it was parried, blocked, or hit.
    bool bBramAttackAfterParryTag = true;
    bool bBramAttackAfterBlockTag = true;
    bool bBramAttackAfterHitTag = true;
    // The player may finish this NPC below FinishersHPPercentage of its health (a fraction 0 to 1), within the
    // combat configuration's finisher distance plus FinishersDistance (units).
    bool bEnemyAllowsFinishers = false;
    float FinishersHPPercentage = 0.0f;
    float FinishersDistance = 0.0f;
};
