#pragma once
// The base of the conditions of an agent's reactions. The reactions that evaluate them come with the AI.
#include "Object/ObjectMacros.h"

struct FOstraAIReactionCondition
{
    QS_STRUCT(FOstraAIReactionCondition)
    virtual ~FOstraAIReactionCondition() = default;
};
