#pragma once
// The screen through which the front end plays full-screen videos: it takes the front end's requests first in, first
// out, plays each on its media player, tells each request when its video starts (with the duration) and ends (with
// whether it played to its end), hides the rendered world ("VideoPlayback") while an opaque video covers it, and
// deactivates itself when the queue runs out or a video cannot be opened (the requests still queued then end
// unplayed). The skip prompt ends the current video unless the request is unskippable. Game thread only.
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "Object/WeakObjectPtr.h"
#include "UI/MediaPlayer.h"
#include "UI/ScaleBox.h"

#include <deque>

class UGameplayVisibilitySubsystem;
class UImage;
class USkipButtonWidget;

class UActivatableVideoPlayer : public UQSActivatableWidget
{
    QS_CLASS(UActivatableVideoPlayer, UQSActivatableWidget)
public:
    // The gameplay-visibility reason held while an opaque video plays.
    static const FName VideoPlaybackReason;

    // The player the videos play on; one is made at initialisation when the designer set none.
    UMediaPlayer* MediaPlayer = nullptr;
    // Preferred when set: the Bink player, which opens each request's file by path, every ".mp4" in it (in any letter
    // case) read as ".bk2"; a request without a file path fails its open.
    UMediaPlayer* BinkMediaPlayer = nullptr;
    // The picture of the video and the box that stretches it (each optional).
    UImage* VideoLayer = nullptr;
    UScaleBox* ScaleBox = nullptr;
    // The skip prompt (optional): blocked while the request is unskippable, its skip ends the current video.
    USkipButtonWidget* SkipButton = nullptr;
    // The current request's bUnskippable.
    bool bDisableSkipButton = false;

    // Raised when a queue begins to play (its first video shows) and when it has run out.
    TMulticastDelegate<void()> OnQueueStartedDelegate;
    TMulticastDelegate<void()> OnQueueFinished;
    // Raised with each change of the media player's state (closed, playing, paused) and whether it stands at the end.
    TMulticastDelegate<void(EMediaPlayerState State, bool bAtEnd)> OnPlaybackStateChanged;

    // Appends the request; an idle player starts on it at once.
    void EnqueueVideo(const FVideoPlaybackOptions& Options);
    // Takes every queued request out and tells each it ended unplayed.
    void ClearQueueAndInvokeCallbacks();
    // The skip: with nothing queued the screen deactivates, otherwise the current video ends and the next starts.
    void DeactivateWidgetIfVideoQueueEmpty();
    // The skip prompt's skip: ignored while the request is unskippable.
    void Skip();
    // Plays the next request; with none the screen deactivates and false is answered.
    bool PlayNextVideo();

    // The path the Bink player opens for a file: every ".mp4", in any letter case, becomes ".bk2".
    static FString ToBinkPath(const FString& FilePath);

    bool IsQueuePlaying() const { return bQueuePlaying; }
    bool IsQueueRunning() const { return bQueueRunning; }
    int32 GetQueuedCount() const { return int32(Queue.size()); }
    float GetCurrentOpacity() const { return CurrentOpacity; }
    EStretch GetCurrentStretch() const { return CurrentStretch; }

protected:
    void NativeOnInitialized() override;
    void NativeOnDeactivated() override;

private:
    UMediaPlayer* PlayerInUse() const { return BinkMediaPlayer ? BinkMediaPlayer : MediaPlayer; }
    UMediaSource* MakeBinkSource(const UMediaSource* Source);
    bool PlayRequest(const FVideoPlaybackOptions& Request);
    void HandleMediaOpened(const FString& Url);
    void HandlePlaybackResumed();
    void HandleEndReached();
    void HandleClosed();
    void ShowVideo();
    void StopVideo(bool bReachedEnd, bool bPlayNext);
    void UnbindMediaPlayer();
    void FinishQueue();
    void SetVisibilityReason(bool bHold);

    std::deque<FVideoPlaybackOptions> Queue;
    std::function<void(float)> CurrentStarted;
    std::function<void(bool)> CurrentFinished;
    float CurrentOpacity = 1.0f;
    EStretch CurrentStretch = EStretch::ScaleToFill;
    bool bQueuePlaying = false;
    // A request was taken and the queue has not been reported finished yet.
    bool bQueueRunning = false;
    bool bStarting = false;
    bool bShown = false;
    bool bVisibilityReasonSet = false;
    TWeakObjectPtr<UGameplayVisibilitySubsystem> BlockedVisibility;
    FDelegateHandle OpenedHandle, ResumedHandle, EndHandle, ClosedHandle, StateHandle;
};
