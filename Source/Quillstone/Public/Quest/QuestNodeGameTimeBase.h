#pragma once
// The base of the quest nodes that move the game clock by, or to, a time of day.
#include "QuestNode.h"
#include "TimeSystem/TimeSystemTypes.h"

class UQuestNodeGameTimeBase : public UQuestNode
{
    QS_CLASS(UQuestNodeGameTimeBase, UQuestNode)
public:
    UQuestNodeGameTimeBase();

    // A span (add) or a time of day (set).
    FDayTime DayTime;
};
