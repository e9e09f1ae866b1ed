#pragma once
// The quest node that fades the screen to black (Hide) or back to the picture (Show) over its duration: "Out" at
// once, "Finished" once the time is up, whether or not a front end draws the fade. A duration of 0 fades at once and
// ends. Saving is locked while it waits.
#include "Framework/TimerManager.h"
#include "QuestNode.h"

QS_ENUM(ECameraFadeDirection, uint8,
        // Fades to clear.
        Show = 0,
        // Fades to covered.
        Hide = 1)

class UQuestNodeFadeCamera : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeFadeCamera, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeFinished = -1;

    UQuestNodeFadeCamera();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;
    bool LocksSaving() const override { return true; }
    // Starts the front end's fade to this node's target over the seconds, in the fade colour; nothing without one.
    void StartFade(const UObject* WorldContext, float Seconds) const;

    ECameraFadeDirection FadeDirection = ECameraFadeDirection::Show;
    // Kept for content; the fade leaves the sound alone.
    bool bShouldFadeAudio = false;
    // Seconds.
    float Duration = 1.0f;
};

class UQuestNodeFadeCamera_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeFadeCamera_Controller, UQuestNodeController)
public:
    // Starts the fade and the timer that wakes the node when the duration is up.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;

    FTimerHandle FadeTimer;
};
