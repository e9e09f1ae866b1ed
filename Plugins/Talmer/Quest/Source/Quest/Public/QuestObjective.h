#pragma once
// The quest runtime's record of one objective, as far as game time reads it.
#include "Object/ObjectMacros.h"

struct FObjective
{
    QS_STRUCT(FObjective)
    // How far game time moves when the objective completes (an EQuestTimeProgressionType), or to which hour.
    uint8 CompletedObjectiveTimeProgression = 0;
    bool bPushTimeToSpecificHour = false;
    uint8 TimeProgressionTargetHour = 0;
};
