#pragma once
// The quest node that plays a full-screen video between two transitions and tells the quest how far it got: "Out"
// when it is done, "Video Started" when the picture shows, "Video Ended" when it stops, "All Ended" when the end
// transition is over too. A transition is none, a fade of the screen through the front end's overlay, or a
// post-process look on the player that the video waits for (the start one) or that follows it (the end one). The video
// waits while quest blocks of kind 0 hold it back, under the node's full-path key. A missing or unplayable video fires
// every output at once, so the quest never stalls on it. Saving is locked while it waits.
//
//   Start --blocked--> waiting for kind 0 --woken (-2)--> Start
//   Start --start post-process--> blend-out --> video      Start --> video (fading in from covered)
//   video --started (-10)--> [fade-out timer at duration - FadeOutTime] --ended (-11)--> end post-process --> (-12)
#include "Framework/TimerManager.h"
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"
#include "UI/ScaleBox.h"

#include <vector>

class UAkAudioEvent;
class UMediaSource;
class UUIFrontend;

QS_ENUM(EVideoPlaybackTransitionType, uint8, None = 0, Fade = 1, PostProcess = 2)

class UQuestNodePlayVideoWithTransition : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodePlayVideoWithTransition, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeUnblocked = -2;
    static constexpr int32 WakeVideoStarted = -10;
    static constexpr int32 WakeVideoEnded = -11;
    static constexpr int32 WakeAllEnded = -12;

    UQuestNodePlayVideoWithTransition();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;
    bool LocksSaving() const override { return true; }
    bool IsInActivate() const { return bInActivate; }

    UMediaSource* MediaSource = nullptr;
    float Opacity = 1.0f;
    EStretch Stretch = EStretch::ScaleToFill;
    bool bUnskippable = true;
    EVideoPlaybackTransitionType StartTransition = EVideoPlaybackTransitionType::None;
    FName StartPostProcessName;
    // Seconds.
    float FadeInTime = 1.0f;
    EVideoPlaybackTransitionType EndTransition = EVideoPlaybackTransitionType::None;
    FName EndPostProcessName;
    // Seconds.
    float FadeOutTime = 1.0f;
    // Posted when the video starts; the other when it ends before its end.
    UAkAudioEvent* AudioStartEvent = nullptr;
    UAkAudioEvent* AudioInterruptStopEvent = nullptr;

private:
    // Every output at once, ending: the video cannot play.
    static void FireAllOutputs(FQuestNodeActivation& Activation);
    bool bInActivate = false;
};

class UQuestNodePlayVideoWithTransition_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodePlayVideoWithTransition_Controller, UQuestNodeController)
public:
    // Waits for the block of kind 0 to lift, then the start transition, then the video.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // A dialogue began: the video on the game layer closes (and ends through its completion).
    void OnDialogueStarted();
    void OnStartPostProcessBlendingOut(FGameplayTag Tag);
    void OnEndPostProcessBlendingOut(FGameplayTag Tag);
    // Outputs the started callback left while the node's Activate ran, fired by it before it returns.
    std::vector<FName> TakePendingOutputs();
    // The front end's callbacks of the video it plays: started (with its length) and finished.
    void OnVideoStarted(float DurationSeconds);
    void OnVideoFinished(bool bPlayedToEnd);

    FDelegateHandle StartPostProcessHandle;
    FDelegateHandle EndPostProcessHandle;
    FTimerHandle FadeOutTimer;
    bool bPlaybackFailed = false;
    bool bEndPostProcessStarted = false;
    std::vector<FName> PendingOutputs;

private:
    UQuestNodePlayVideoWithTransition* GetVideoNode() const;
    // Adds the look's tag to the player and listens for its blend-out; false (nothing bound) for a name of no tag.
    bool StartPostProcess(FName PostProcessName, FDelegateHandle& Handle, void (UQuestNodePlayVideoWithTransition_Controller::*Handler)(FGameplayTag));
    void UnbindPostProcess(FDelegateHandle& Handle);
    // Asks the front end to play the video; false when it refused or there is none.
    bool StartVideo();
    void UnbindDialogue();

    FGameplayTag StartTag;
    FGameplayTag EndTag;
    FDelegateHandle DialogueHandle;
    bool bInvulnerable = false;
    bool bUnblockListening = false;
};
