#pragma once
// The quest node that waits a span of real playing time: "Completed" when it has passed. The countdown lives in the
// real-time service under the node's key, so it goes on across a save and the restored node picks it up again.
#include "QuestNode.h"

class UQuestNodeSimpleTimer : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeSimpleTimer, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeCompleted = -2;

    UQuestNodeSimpleTimer();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;
    // The hash of the node's path through its sub-sketches, its GUID and 0: the key of its countdown.
    uint64 GetTimerKey() const;

    // Seconds of real playing time.
    float TotalTime = 1.0f;
    // Kept for content; nothing shows the countdown.
    bool bCountdown = true;
};

class UQuestNodeSimpleTimer_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeSimpleTimer_Controller, UQuestNodeController)
public:
    // Starts the countdown (none when the key runs one already); after a load, rebinds the running one.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnElapsed();

    uint64 TimerId = 0;
};
