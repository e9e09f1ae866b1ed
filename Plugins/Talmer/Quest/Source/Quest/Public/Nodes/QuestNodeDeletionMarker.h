#pragma once
// Marks a spot for later removal and passes activations on through "Out".
#include "QuestNode.h"

class UQuestNodeDeletionMarker : public UQuestNode
{
    QS_CLASS(UQuestNodeDeletionMarker, UQuestNode)
public:
    UQuestNodeDeletionMarker();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
