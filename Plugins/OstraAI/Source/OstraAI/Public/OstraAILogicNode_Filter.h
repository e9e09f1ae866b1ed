#pragma once
// The base of a logic tree's filter nodes: a test of the agent that lets its branch run or not. The runtime that
// evaluates them waits until the game AI exists.
#include "Object/ObjectMacros.h"

struct FOstraAILogicNode_Filter
{
    QS_STRUCT(FOstraAILogicNode_Filter)
    virtual ~FOstraAILogicNode_Filter() = default;

    // The filter passes when its test fails.
    bool bNot = false;
    // The filter passes whatever its test says.
    bool bAlwaysPass = false;
};
