#pragma once
// The quest node that finishes any running time jump and moves the clock forward to its time of day (tomorrow's
// when today's has passed); fires "Out".
#include "Quest/QuestNodeGameTimeBase.h"

class UQuestNodeSetGameTime : public UQuestNodeGameTimeBase
{
    QS_CLASS(UQuestNodeSetGameTime, UQuestNodeGameTimeBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    // Tells the player that time passed.
    bool TriggerHUDInfoUpdate = false;
};
