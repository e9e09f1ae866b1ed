#pragma once
// The quest node that asks the clock to skip the video of the next day-phase transition; fires "Out".
#include "QuestNode.h"

class UQuestNodeSkipVideoNextPhaseTransition : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeSkipVideoNextPhaseTransition, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
