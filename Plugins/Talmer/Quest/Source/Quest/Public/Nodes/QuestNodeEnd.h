#pragma once
// The exit "Done" of a sketch; a terminating end stops the run and ends its sketch.
#include "QuestNode.h"

class UQuestNodeEnd : public UQuestNode
{
    QS_CLASS(UQuestNodeEnd, UQuestNode)
public:
    UQuestNodeEnd();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bTerminatesSketch = true;
};
