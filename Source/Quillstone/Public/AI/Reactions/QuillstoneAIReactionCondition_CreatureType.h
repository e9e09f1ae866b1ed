#pragma once
// A reaction condition on the creature type of the other party (evaluated by the AI's reactions).
#include "OstraAIReactionCondition.h"
#include "Creatures/CreatureTypes.h"

struct FQuillstoneAIReactionCondition_CreatureType : public FOstraAIReactionCondition
{
    QS_DERIVED_STRUCT(FQuillstoneAIReactionCondition_CreatureType, FOstraAIReactionCondition)

    // The condition holds when the type is not among CreatureType.
    bool bInvert = false;
    FCreatureTypeContainer CreatureType;
};
