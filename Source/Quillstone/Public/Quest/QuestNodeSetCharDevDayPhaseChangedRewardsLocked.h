#pragma once
// The quest node that withholds (or pays again) character development's rewards of a day-phase change; fires "Out".
#include "QuestNode.h"

class UQuestNodeSetCharDevDayPhaseChangedRewardsLocked : public UQuestNode
{
    QS_CLASS(UQuestNodeSetCharDevDayPhaseChangedRewardsLocked, UQuestNode)
public:
    UQuestNodeSetCharDevDayPhaseChangedRewardsLocked();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bDayPhaseChangeRewardsLocked = false;
};
