#pragma once
// The quest node that asks the slow-motion service for a global slowdown, owned by the node (a target of exactly
// 1.0 takes the node's request back); fires "Out".
#include "QuestNode.h"

class UQuestNodeSetSlowdown : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeSetSlowdown, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    // The world's time dilation to reach (1.0: normal speed).
    float TargetTimeDilation = 1.0f;
    // Seconds the change takes.
    float SmoothDuration = 1.0f;
    bool bSetIgnoreCameraTickCompensation = false;
};
