#pragma once
// The game's conditions on using an action point: rain falling in the point's world (or not, inverted), and a point
// kept for NPCs that come to it in a reaction.
#include "ActionPointConditions.h"

struct FQuillstoneAIActionPointCondition_IsRaining : FActionPointCondition_Base
{
    QS_DERIVED_STRUCT(FQuillstoneAIActionPointCondition_IsRaining, FActionPointCondition_Base)
    // The world state's weather preset has a rain amount above 0 (its absence above 0 with bInvert); false without
    // a point, a world or weather, inverted or not.
    bool Test(const FActionPointCondition_Context& Context) const override;
    bool bInvert = false;
};

struct FQuillstoneAIActionPointCondition_ReactionOnly : FActionPointCondition_Base
{
    QS_DERIVED_STRUCT(FQuillstoneAIActionPointCondition_ReactionOnly, FActionPointCondition_Base)
    // The user comes to the point while it reacts to a situation.
    bool Test(const FActionPointCondition_Context& Context) const override { return Context.bIsReacting; }
};
