#pragma once
// The quest node that asks the world state for a snow line; fires "Out".
#include "QuestNode.h"

class UQuestNodeChangeSnowMinLevel : public UQuestNode
{
    QS_CLASS(UQuestNodeChangeSnowMinLevel, UQuestNode)
public:
    UQuestNodeChangeSnowMinLevel();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    // The height (cm) above which snow lies.
    float SnowMinLevel = 23000.0f;
    FName Source;
};
