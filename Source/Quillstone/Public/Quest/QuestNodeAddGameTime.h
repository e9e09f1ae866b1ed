#pragma once
// The quest node that finishes any running time jump and adds its span of game time at once; fires "Out".
#include "Quest/QuestNodeGameTimeBase.h"

class UQuestNodeAddGameTime : public UQuestNodeGameTimeBase
{
    QS_CLASS(UQuestNodeAddGameTime, UQuestNodeGameTimeBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
