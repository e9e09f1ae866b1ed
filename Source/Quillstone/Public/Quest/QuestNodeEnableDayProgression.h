#pragma once
// The quest node that switches the clock's day progression (optionally back to the time it stopped at); fires "Out".
#include "QuestNode.h"

class UQuestNodeEnableDayProgression : public UQuestNode
{
    QS_CLASS(UQuestNodeEnableDayProgression, UQuestNode)
public:
    UQuestNodeEnableDayProgression();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bEnableDayProgression = true;
    bool bRestoreTimeWhenDayProgressionWasDisabled = false;
};
