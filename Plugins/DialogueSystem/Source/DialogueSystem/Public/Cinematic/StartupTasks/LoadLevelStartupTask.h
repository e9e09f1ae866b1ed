#pragma once
// Streams the world in around a cinematic dialogue's movie set, or around a cutscene's streaming markers, before
// the dialogue begins; the sources go when the dialogue ends. Finishes at once while the last dialogue's frame is
// frozen on screen (the stage is hidden anyway) and when there is nothing to stream around.
#include "Cinematic/StartupTasks/TimerConditionStartupTaskBase.h"

class UWorldPartitionStreamingSourceComponent;

class ULoadLevelStartupTask : public UTimerConditionStartupTaskBase
{
    QS_CLASS(ULoadLevelStartupTask, UTimerConditionStartupTaskBase)
public:
    ULoadLevelStartupTask();

    std::vector<UWorldPartitionStreamingSourceComponent*> StreamingSourceComponents;

protected:
    void OnTaskStarted() override;
    void OnTaskStopped() override;
    bool IsConditionMet() const override;
};
