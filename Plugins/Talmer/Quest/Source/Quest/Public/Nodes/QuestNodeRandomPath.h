#pragma once
// Leaves through DrawsNumber outputs drawn with the shared 15-bit generator, with or without repetition.
#include "QuestNode.h"

class UQuestNodeRandomPath : public UQuestNode
{
    QS_CLASS(UQuestNodeRandomPath, UQuestNode)
public:
    UQuestNodeRandomPath();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bDrawWithRepetition = false;
    bool bSortAscendingDrawedOutputs = false;
    uint32 DrawsNumber = 1;
};
