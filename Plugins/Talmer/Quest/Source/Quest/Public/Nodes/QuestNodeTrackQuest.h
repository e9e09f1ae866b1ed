#pragma once
// Tracks an opened, active quest in the journal's User slot and leaves through "Out".
#include "QuestNode.h"

class UQuest;

class UQuestNodeTrackQuest : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeTrackQuest, UQuestNodeActionBase)
public:
    UQuestNodeTrackQuest();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    UQuest* Quest = nullptr;
};
