#pragma once
// Holds a Cinematic or Cutscene dialogue back while a participant still has its gap-squeeze layer linked (or the
// player answers a cinematic mesh), checked every 0.1 s once the participants are held (after the community
// actors' task, when the run has one); 5 s at most.
#include "Cinematic/StartupTasks/TimerConditionStartupTaskBase.h"

class UWaitForLayerBlendingStartupTask : public UTimerConditionStartupTaskBase
{
    QS_CLASS(UWaitForLayerBlendingStartupTask, UTimerConditionStartupTaskBase)
public:
    UWaitForLayerBlendingStartupTask();

protected:
    bool IsConditionMet() const override;
};
