#pragma once
// The records of named cooldowns and counters, kept per agent on its board and world-wide on the cooldown and
// counter controllers, keyed by Identifier.
#include "Core/Name.h"
#include "Object/ObjectMacros.h"

// A named cooldown: running while EndTime (world seconds) is after now; an added entry starts at -1.
struct FOstraAICooldown
{
    QS_STRUCT(FOstraAICooldown)
    FName Identifier;
    double EndTime = -1.0;
};

// A named counter with the compare value drawn for it; bDrawn tells a drawn 0 from no draw yet.
struct FOstraAICounter
{
    QS_STRUCT(FOstraAICounter)
    FName Identifier;
    int32 CurrentCounter = 0;
    int32 DrawnCounterValue = 0;
    bool bDrawn = false;
};
