/*
 * Simulates playback with a clock alone: OpenSource checks a source and registers a ticker, the
 * first Tick turns opening into opened, and later ones advance TimeSeconds while State is Playing.
 * The ticker runs on through pauses until Close or destruction removes it. Listeners may close the
 * player from inside Tick, so it reads bOpened and Ticker again after broadcasting.
 */
#include "UI/MediaPlayer.h"
#include "Content/MediaSource.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"
#include "UI/UILog.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UMediaPlayer, "MediaAssets", [](auto& C) { QS_PROPERTY(C, PlayOnOpen); })

UMediaPlayer::~UMediaPlayer() { StopTicking(); }

void UMediaPlayer::BeginDestroy()
{
    StopTicking();
    UObject::BeginDestroy();
}

void UMediaPlayer::StopTicking()
{
    if (Ticker.IsValid())
    {
        FTSTicker::RemoveTicker(Ticker);
        Ticker.Reset();
    }
}

bool UMediaPlayer::OpenSource(UMediaSource* Source)
{
    Close();
    if (!Source)
    {
        return false;
    }
    RequestedPaths.push_back(Source->FilePath);
    if (Source->bFailToOpen)
    {
        QS_LOG(LogUMG, Warning, "%s: cannot open %s", GetName().c_str(), Source->FilePath.c_str());
        return false;
    }
    Url = Source->FilePath;
    // An infinite or NaN length becomes 0 and a negative one is raised to 0, so TimeSeconds can be
    // compared with it. At length 0 the source still opens, but Play returns false.
    DurationSeconds = std::isfinite(Source->DurationSeconds) ? std::max(Source->DurationSeconds, 0.0) : 0.0;
    TimeSeconds = 0.0;
    bOpening = true;
    Ticker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UMediaPlayer::Tick));
    return true;
}

bool UMediaPlayer::Play()
{
    if (!bOpened || TimeSeconds >= DurationSeconds)
    {
        return false;
    }
    if (State != EMediaPlayerState::Playing)
    {
        SetState(EMediaPlayerState::Playing);
        OnPlaybackResumed.Broadcast();
    }
    return true;
}

bool UMediaPlayer::Pause()
{
    if (State != EMediaPlayerState::Playing)
    {
        return false;
    }
    SetState(EMediaPlayerState::Paused);
    return true;
}

void UMediaPlayer::Close()
{
    // Read before the flags are cleared. For a source still opening, State is already Closed, so
    // SetState returns early and only OnMediaClosed is raised.
    const bool bWasOpen = bOpening || bOpened;
    StopTicking();
    bOpening = false;
    bOpened = false;
    Url.clear();
    TimeSeconds = 0.0;
    DurationSeconds = 0.0;
    if (bWasOpen)
    {
        SetState(EMediaPlayerState::Closed);
        OnMediaClosed.Broadcast();
    }
}

bool UMediaPlayer::Tick(float DeltaTime)
{
    if (bOpening)
    {
        // Opens a frame after the request, as a real player opens asynchronously.
        bOpening = false;
        bOpened = true;
        OnMediaOpened.Broadcast(Url);
        // A listener of OnMediaOpened may have called Close, which clears bOpened.
        if (bOpened && PlayOnOpen)
        {
            Play();
        }
        return Ticker.IsValid();
    }
    if (State == EMediaPlayerState::Playing)
    {
        // Held to the end exactly: at 9.99 of 10 seconds a step of 0.03 gives 10, not 10.02, and
        // Play then refuses.
        TimeSeconds = std::min(TimeSeconds + double(DeltaTime), DurationSeconds);
        if (TimeSeconds >= DurationSeconds)
        {
            // Stands still at the end until closed or opened anew.
            State = EMediaPlayerState::Paused;
            OnPlaybackStateChanged.Broadcast(State, true);
            OnEndReached.Broadcast();
        }
    }
    return Ticker.IsValid();
}

void UMediaPlayer::SetState(EMediaPlayerState NewState)
{
    if (NewState == State)
    {
        return;
    }
    State = NewState;
    OnPlaybackStateChanged.Broadcast(State, bOpened && TimeSeconds >= DurationSeconds && State != EMediaPlayerState::Closed);
}

void UMediaPlayer::SetVolume(float InVolume)
{
    if (std::isfinite(InVolume))
    {
        Volume = std::clamp(InVolume, 0.0f, 1.0f);
    }
}
