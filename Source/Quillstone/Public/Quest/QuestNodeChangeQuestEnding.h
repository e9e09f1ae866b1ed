#pragma once
// Records another ending for a quest, running or finished, then leaves through "Out".
#include "QuestNode.h"

class UQuest;

class UQuestNodeChangeQuestEnding : public UQuestNode
{
    QS_CLASS(UQuestNodeChangeQuestEnding, UQuestNode)
public:
    UQuestNodeChangeQuestEnding();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    UQuest* Quest = nullptr;
    uint8 ChosenEnding = 0;
};
