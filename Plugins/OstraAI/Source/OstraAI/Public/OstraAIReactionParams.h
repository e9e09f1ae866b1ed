#pragma once
// The parameters of an agent's running reaction, by kind. The reactions that use them come with the AI.
#include "Object/ObjectMacros.h"

struct FOstraAIParams_Reaction
{
    QS_STRUCT(FOstraAIParams_Reaction)
    virtual ~FOstraAIParams_Reaction() = default;
};

// The agent reacts by engaging in combat.
struct FOstraAIParams_Reaction_EngageInCombat : FOstraAIParams_Reaction
{
    QS_DERIVED_STRUCT(FOstraAIParams_Reaction_EngageInCombat, FOstraAIParams_Reaction)
};
