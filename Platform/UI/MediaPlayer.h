#pragma once
// A headless media player. A source asked to open opens on the next frame of the core ticker (OnMediaOpened), plays
// for its duration on that ticker's real-time clock and then pauses at its end (OnEndReached); closing reports
// OnMediaClosed. Each change between closed, playing and paused is told with whether the video stands at its end.
// Every path asked to open is kept, and a source marked to fail is refused at the request. Game thread only.
#include "Core/Delegate.h"
#include "Framework/Ticker.h"
#include "Object/Object.h"

#include <vector>

class UMediaSource;

QS_ENUM(EMediaPlayerState, uint8, Closed = 0, Playing = 1, Paused = 2)

class UMediaPlayer : public UObject
{
    QS_CLASS(UMediaPlayer, UObject)
public:
    ~UMediaPlayer() override;

    // Starts playing as soon as a source has opened.
    bool PlayOnOpen = true;

    // Closes what is open and asks for the source: false (nothing opens) without a source or for one that fails.
    bool OpenSource(UMediaSource* Source);
    // Plays an open source from where it stands; false with none open or at its end.
    bool Play();
    bool Pause();
    // Closes what is open or opening; OnMediaClosed only when something was.
    void Close();

    EMediaPlayerState GetState() const { return State; }
    bool IsPlaying() const { return State == EMediaPlayerState::Playing; }
    // An opened source is ready to play.
    bool IsReady() const { return bOpened; }
    bool IsOpening() const { return bOpening; }
    double GetDurationSeconds() const { return DurationSeconds; }
    double GetTimeSeconds() const { return TimeSeconds; }
    const FString& GetUrl() const { return Url; }
    // Every path asked to open, refused ones included, in order.
    const std::vector<FString>& GetRequestedPaths() const { return RequestedPaths; }
    // The sound's volume, 0 to 1 (a value outside is held to that range, one not finite leaves it as it was).
    void SetVolume(float InVolume);
    float GetVolume() const { return Volume; }
    // The sound track played with the picture (a video holds one per language); 0 is the first.
    void SetAudioTrack(int32 Track) { AudioTrack = Track < 0 ? 0 : Track; }
    int32 GetAudioTrack() const { return AudioTrack; }

    TMulticastDelegate<void(const FString& OpenedUrl)> OnMediaOpened;
    TMulticastDelegate<void()> OnPlaybackResumed;
    TMulticastDelegate<void()> OnEndReached;
    TMulticastDelegate<void()> OnMediaClosed;
    TMulticastDelegate<void(EMediaPlayerState NewState, bool bAtEnd)> OnPlaybackStateChanged;

    void BeginDestroy() override;

private:
    bool Tick(float DeltaTime);
    void SetState(EMediaPlayerState NewState);
    void StopTicking();

    FString Url;
    double DurationSeconds = 0.0;
    double TimeSeconds = 0.0;
    EMediaPlayerState State = EMediaPlayerState::Closed;
    bool bOpening = false;
    bool bOpened = false;
    float Volume = 1.0f;
    int32 AudioTrack = 0;
    std::vector<FString> RequestedPaths;
    FTSTicker::FDelegateHandle Ticker;
};
