#pragma once
// The quest node that holds the game until the world's level streaming has completed; fires "Out".
#include "QuestNode.h"

class UObject;

class UQuestNodeWaitForStreaming : public UQuestNode
{
    QS_CLASS(UQuestNodeWaitForStreaming, UQuestNode)
public:
    UQuestNodeWaitForStreaming();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    // Kept for content; the node reads the world it runs in.
    UObject* WorldPartition = nullptr;
};
