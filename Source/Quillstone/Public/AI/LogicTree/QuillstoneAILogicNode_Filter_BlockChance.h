#pragma once
// The smart-random filter of a block: a failed block raises the next chance by a step that the statistics'
// blocking curve scales by the level gap to the agent's recent attacker.
#include "LogicTree/Nodes/OstraAILogicNode_Filters.h"

struct FQuillstoneAILogicNode_Filter_BlockChance : public FOstraAILogicNode_Filter_SmartRandom
{
    QS_DERIVED_STRUCT(FQuillstoneAILogicNode_Filter_BlockChance, FOstraAILogicNode_Filter_SmartRandom)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "Block Chance"; }
    // The curve at the agent's level minus the attacker's (each truncated); 1 without a recent attacker, a level on
    // either side or the curve.
    float GetFailureMultiplier(FOstraAILogicTree_ExecutionContext& Context) const override;
};
