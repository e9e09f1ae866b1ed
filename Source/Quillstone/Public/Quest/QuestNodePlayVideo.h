#pragma once
// The quest node that plays a full-screen video and waits for it: "Out" once it ended, was cut short or could not
// play. It waits while quest blocks of kind 0 hold videos back; with quest movie playback turned off for the process
// it plays nothing. Saving is locked while it waits.
#include "QuestNode.h"
#include "UI/ScaleBox.h"

class UMediaSource;

class UQuestNodePlayVideo : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodePlayVideo, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeEnded = -1;
    static constexpr int32 WakeUnblocked = -2;

    UQuestNodePlayVideo();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;
    bool LocksSaving() const override { return true; }

    UMediaSource* MediaSource = nullptr;
    float Opacity = 1.0f;
    EStretch Stretch = EStretch::ScaleToFill;
};

class UQuestNodePlayVideo_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodePlayVideo_Controller, UQuestNodeController)
public:
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnDialogueStarted();

    bool bPlaybackFailed = false;

private:
    FDelegateHandle DialogueHandle;
    bool bInvulnerable = false;
    bool bUnblockListening = false;
};
