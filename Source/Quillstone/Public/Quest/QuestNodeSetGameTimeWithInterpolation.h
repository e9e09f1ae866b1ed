#pragma once
// The interpolated set of the clock as content names it: it adds its DayTime as a span, as the add node does (it does
// not go to that time of day).
#include "Quest/QuestNodeAddGameTimeWithInterpolation.h"

class UQuestNodeSetGameTimeWithInterpolation : public UQuestNodeAddGameTimeWithInterpolation
{
    QS_CLASS(UQuestNodeSetGameTimeWithInterpolation, UQuestNodeAddGameTimeWithInterpolation)
};
