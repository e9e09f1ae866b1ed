#pragma once
// The quest node that switches the player's time skipping and, with it, shows ("Regular") or hides ("Invisible")
// every time-skip point on the open-world map under the source "TimeSkipKey"; fires "Out".
#include "QuestNode.h"

class UQuestNodeEnableTimeSkip : public UQuestNode
{
    QS_CLASS(UQuestNodeEnableTimeSkip, UQuestNode)
public:
    UQuestNodeEnableTimeSkip();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bEnableTimeSkip = false;
};
