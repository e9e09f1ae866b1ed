#pragma once
// A node that watches the quest system or the actor observer; no kind derives from it yet. Its deactivation clears
// what it held.
#include "QuestNode.h"

class UQuestNodeObserver : public UQuestNode
{
    QS_CLASS(UQuestNodeObserver, UQuestNode)
public:
    void Deactivate(FQuestRunContext& Context, ENodeGraphState State) override;

    uint64 RuntimeWords[2] = {0, 0};
};
