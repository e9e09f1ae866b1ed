/*
 * Plays queued videos one after another in an activatable screen, through a Bink player or a
 * general media player. EnqueueVideo starts an idle queue, PlayNextVideo takes the front request
 * and PlayRequest opens it. From there the player's events lead: opened starts playback, resumed
 * shows the picture, and end or close goes to StopVideo, which reports the result and moves on.
 * bQueueRunning holds from the first request taken until FinishQueue, while bQueuePlaying begins
 * with the first picture shown. Deactivating the screen ends the current video and drops what is
 * still queued.
 */
#include "UISystem/Widgets/ActivatableVideoPlayer.h"
#include "Framework/WorldContextSubsystem.h"
#include "UISystem/Widgets/SkipButtonWidget.h"
#include "GameplayVisibilitySubsystem.h"
#include "OstraGameUserSettings.h"
#include "UISystem/ULocalizationBlueprintLibrary.h"
#include "Framework/Engine.h"
#include "Content/MediaSource.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/Image.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UActivatableVideoPlayer, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, MediaPlayer);
    QS_PROPERTY(C, BinkMediaPlayer);
    // The layout may leave these widgets out, so the code tests SkipButton and ScaleBox for null
    // before using them.
    QS_BIND_WIDGET_OPTIONAL(C, VideoLayer);
    QS_BIND_WIDGET_OPTIONAL(C, ScaleBox);
    QS_BIND_WIDGET_OPTIONAL(C, SkipButton);
})
QS_DECLARE_LOG_CATEGORY(LogVideoPlayer);
QS_DEFINE_LOG_CATEGORY(LogVideoPlayer, Log);

// The visibility blocker is pushed and popped under this one name; the two calls have to agree on
// it.
const FName UActivatableVideoPlayer::VideoPlaybackReason("VideoPlayback");

void UActivatableVideoPlayer::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    if (!MediaPlayer)
    {
        MediaPlayer = NewObject<UMediaPlayer>(this);
    }
    if (SkipButton)
    {
        SkipButton->OnSkip.AddUObject(this, &UActivatableVideoPlayer::Skip);
    }
}

void UActivatableVideoPlayer::EnqueueVideo(const FVideoPlaybackOptions& Options)
{
    Queue.push_back(Options);
    // While a queue runs the request just waits; StopVideo reaches it through PlayNextVideo when
    // its turn comes.
    if (!bQueueRunning)
    {
        PlayNextVideo();
    }
}

void UActivatableVideoPlayer::ClearQueueAndInvokeCallbacks()
{
    std::deque<FVideoPlaybackOptions> Dropped;
    // The queue is emptied before the first callback runs, so a callback that enqueues another
    // video cannot disturb the list being walked here.
    Dropped.swap(Queue);
    for (FVideoPlaybackOptions& Request : Dropped)
    {
        if (Request.OnFinished)
        {
            // False tells the requester that the video did not play to its end.
            Request.OnFinished(false);
        }
    }
}

void UActivatableVideoPlayer::Skip()
{
    // An unskippable request makes this a no-op. Otherwise the skip ends the whole screen when
    // nothing else waits, or just the current video when something does.
    if (!bDisableSkipButton)
    {
        DeactivateWidgetIfVideoQueueEmpty();
    }
}

FString UActivatableVideoPlayer::ToBinkPath(const FString& FilePath)
{
    static constexpr std::string_view Mp4 = ".mp4";
    FString Path = FilePath;
    // Replaces each ".mp4" in the path, in whatever case and not just at the end: "Intro.MP4"
    // becomes "Intro.bk2". Both extensions have four characters, so At + 4 is the first character
    // after the replacement.
    for (size_t At = QS::FindIgnoreCase(Path, Mp4); At != FString::npos; At = QS::FindIgnoreCase(Path, Mp4, At + 4))
    {
        Path.replace(At, Mp4.size(), ".bk2");
    }
    return Path;
}

UMediaSource* UActivatableVideoPlayer::MakeBinkSource(const UMediaSource* Source)
{
    if (!Source)
    {
        return nullptr;
    }
    // The Bink player opens files by path: the source's path with its video in the Bink format; an empty path names
    // no file.
    auto* File = NewObject<UMediaSource>(this);
    File->FilePath = ToBinkPath(Source->FilePath);
    File->DurationSeconds = Source->DurationSeconds;
    File->bFailToOpen = Source->bFailToOpen || Source->FilePath.empty();
    return File;
}

void UActivatableVideoPlayer::DeactivateWidgetIfVideoQueueEmpty()
{
    if (Queue.empty())
    {
        DeactivateWidget();
    }
    else if (PlayerInUse())
    {
        // Closing an opened video raises OnMediaClosed, which HandleClosed turns into
        // StopVideo(false, true), and that starts the next request.
        PlayerInUse()->Close();
    }
}

// Returns true when a request was opened. False means that the queue is over, either because
// nothing was left or because the next video could not be opened.
bool UActivatableVideoPlayer::PlayNextVideo()
{
    if (Queue.empty())
    {
        // Deactivation leads back into StopVideo. When StopVideo made this call it has already
        // taken CurrentFinished, so the last video is not reported a second time.
        DeactivateWidget();
        // A screen that was never activated ends its queue here.
        FinishQueue();
        return false;
    }
    // The request leaves the queue before it plays. Queue therefore holds just the waiting videos,
    // and an empty queue means that the current one is the last.
    FVideoPlaybackOptions Request = std::move(Queue.front());
    Queue.pop_front();
    bQueueRunning = true;
    if (BinkMediaPlayer)
    {
        // The language's sound track is chosen before the player's first file; the volume follows the master volume.
        if (BinkMediaPlayer->GetRequestedPaths().empty())
        {
            BinkMediaPlayer->SetAudioTrack(UULocalizationBlueprintLibrary::GetBinkMediaPlayerLocalizationSoundTrackIndex());
        }
        float Master = 100.0f;
        const auto* Settings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr;
        if (!Settings || !Settings->GetSetting(EOstraSetting::Audio_Volume_Master, Master))
        {
            // The setting is a percentage: a stored 40 gives a volume of 0.4, and a missing
            // setting or engine gives full volume.
            Master = 100.0f;
        }
        BinkMediaPlayer->SetVolume(Master / 100.0f);
    }
    return PlayRequest(Request);
}

bool UActivatableVideoPlayer::PlayRequest(const FVideoPlaybackOptions& Request)
{
    bStarting = true;
    bShown = false;
    CurrentOpacity = Request.Opacity;
    CurrentStretch = Request.Stretch;
    CurrentStarted = Request.OnStarted;
    CurrentFinished = Request.OnFinished;
    // The unskippable flag takes away the screen's focus, blocks the button and makes Skip return
    // early.
    SetIsFocusable(!Request.bUnskippable);
    bDisableSkipButton = Request.bUnskippable;
    if (SkipButton)
    {
        SkipButton->SetBlocked(bDisableSkipButton);
    }
    if (PlayerInUse())
    {
        // The previous video's handlers must go before Close. CurrentFinished already belongs to
        // the new request, and a close event would report that one as ended.
        UnbindMediaPlayer();
        PlayerInUse()->Close();
        // Playback waits for HandleMediaOpened, so that the start callback and the end handlers
        // come before the first picture.
        PlayerInUse()->PlayOnOpen = false;
        // Bound before OpenSource, so an opening that completes inside that call is still heard.
        OpenedHandle = PlayerInUse()->OnMediaOpened.AddUObject(this, &UActivatableVideoPlayer::HandleMediaOpened);
        StateHandle = PlayerInUse()->OnPlaybackStateChanged.AddLambda([this](EMediaPlayerState State, bool bAtEnd) { OnPlaybackStateChanged.Broadcast(State, bAtEnd); });
        if (PlayerInUse()->OpenSource(BinkMediaPlayer ? MakeBinkSource(Request.MediaSource) : Request.MediaSource))
        {
            return true;
        }
        UnbindMediaPlayer();
    }
    QS_LOG(LogVideoPlayer, Warning, "%s: cannot open %s; the queue ends", GetName().c_str(),
           Request.MediaSource ? Request.MediaSource->FilePath.c_str() : "a request without a media source");
    bStarting = false;
    DeactivateWidget();
    // Deactivation ends the current request and the queue; a screen that was not active yet ends them here.
    StopVideo(false, false);
    return false;
}

void UActivatableVideoPlayer::HandleMediaOpened(const FString&)
{
    if (CurrentStarted)
    {
        CurrentStarted(float(PlayerInUse()->GetDurationSeconds()));
    }
    // The end and close handlers are bound once the media is open, so a close before that point
    // does not count as the end of the request.
    ResumedHandle = PlayerInUse()->OnPlaybackResumed.AddUObject(this, &UActivatableVideoPlayer::HandlePlaybackResumed);
    EndHandle = PlayerInUse()->OnEndReached.AddUObject(this, &UActivatableVideoPlayer::HandleEndReached);
    ClosedHandle = PlayerInUse()->OnMediaClosed.AddUObject(this, &UActivatableVideoPlayer::HandleClosed);
    bShown = false;
    PlayerInUse()->Play();
}

void UActivatableVideoPlayer::HandlePlaybackResumed() { ShowVideo(); }

// Reaching the end reports true and being closed reports false; both go on to the next video.
void UActivatableVideoPlayer::HandleEndReached() { StopVideo(true, true); }

void UActivatableVideoPlayer::HandleClosed() { StopVideo(false, true); }

void UActivatableVideoPlayer::ShowVideo()
{
    // Playback can resume more than once for a video, for instance after a pause; just the first
    // time shows it.
    if (bShown)
    {
        return;
    }
    bShown = true;
    bStarting = false;
    // The start of the queue is announced with its first visible picture. Later videos find the
    // flag set and stay silent.
    if (!bQueuePlaying)
    {
        bQueuePlaying = true;
        OnQueueStartedDelegate.Broadcast();
    }
    SetRenderOpacity(std::clamp(CurrentOpacity, 0.0f, 1.0f));
    if (ScaleBox)
    {
        ScaleBox->SetStretch(CurrentStretch);
    }
    // A fully opaque video blocks the gameplay visibility. One with an opacity of 0.8 lets go of a
    // block left by the video before it.
    SetVisibilityReason(CurrentOpacity >= 1.0f);
}

void UActivatableVideoPlayer::SetVisibilityReason(bool bHold)
{
    // Pushes and pops have to pair up, so a repeated request changes nothing. Consecutive opaque
    // videos share a single push without a gap between them.
    if (bHold == bVisibilityReasonSet)
    {
        return;
    }
    if (bHold)
    {
        UWorld* World = GetWorld();
        // The subsystem is remembered weakly, so the pop goes to the same object that received the
        // push, or nowhere if that object is gone.
        BlockedVisibility = GetSubsystem<UGameplayVisibilitySubsystem>(World);
        if (UGameplayVisibilitySubsystem* Visibility = BlockedVisibility.Get())
        {
            Visibility->PushVisibilityBlocker(VideoPlaybackReason);
        }
    }
    else if (UGameplayVisibilitySubsystem* Visibility = BlockedVisibility.Get())
    {
        Visibility->PopVisibilityBlocker(VideoPlaybackReason);
    }
    bVisibilityReasonSet = bHold;
}

void UActivatableVideoPlayer::UnbindMediaPlayer()
{
    if (!PlayerInUse())
    {
        return;
    }
    PlayerInUse()->OnMediaOpened.Remove(OpenedHandle);
    PlayerInUse()->OnPlaybackResumed.Remove(ResumedHandle);
    PlayerInUse()->OnEndReached.Remove(EndHandle);
    PlayerInUse()->OnMediaClosed.Remove(ClosedHandle);
    PlayerInUse()->OnPlaybackStateChanged.Remove(StateHandle);
    OpenedHandle.Reset();
    ResumedHandle.Reset();
    EndHandle.Reset();
    ClosedHandle.Reset();
    StateHandle.Reset();
}

void UActivatableVideoPlayer::StopVideo(bool bReachedEnd, bool bPlayNext)
{
    if (PlayerInUse())
    {
        // The handlers go first so that closing does not come back here; the state change still reaches the front end.
        PlayerInUse()->OnMediaOpened.Remove(OpenedHandle);
        PlayerInUse()->OnPlaybackResumed.Remove(ResumedHandle);
        PlayerInUse()->OnEndReached.Remove(EndHandle);
        PlayerInUse()->OnMediaClosed.Remove(ClosedHandle);
        PlayerInUse()->Close();
        UnbindMediaPlayer();
    }
    bStarting = false;
    // The callback is moved out before it is called. A nested StopVideo, such as one caused by a
    // deactivation, then finds none, and the request reports once.
    if (std::function<void(bool)> Finished = std::move(CurrentFinished))
    {
        // A moved-from std::function has no specified content, so the member is emptied
        // explicitly.
        CurrentFinished = nullptr;
        Finished(bReachedEnd);
    }
    CurrentStarted = nullptr;
    if (!bPlayNext)
    {
        // The queue ends here: what is still queued ends unplayed before the queue reports its end.
        ClearQueueAndInvokeCallbacks();
        FinishQueue();
    }
    else if (!PlayNextVideo())
    {
        FinishQueue();
    }
}

void UActivatableVideoPlayer::FinishQueue()
{
    // Told once per queue, however its end comes about (its last video, a skip, a failure, the deactivation).
    bQueuePlaying = false;
    if (bQueueRunning)
    {
        // Cleared before the broadcast, so a listener that enqueues a video from it starts a new
        // queue.
        bQueueRunning = false;
        OnQueueFinished.Broadcast();
    }
}

void UActivatableVideoPlayer::NativeOnDeactivated()
{
    StopVideo(false, false);
    // Released after the video has stopped. StopVideo itself leaves the block alone so that it can
    // last from one video to the next.
    SetVisibilityReason(false);
    Super::NativeOnDeactivated();
}
