#pragma once
// The video player of the game's loading screens and cut-ins. Nothing decodes here: a video opened by its URL "plays"
// on the platform clock for the duration registered for that URL (SetMediaDuration; 0 when none), then reports its
// end once. Game thread only.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/Tickable.h"
#include "Object/Object.h"

class UBinkMediaPlayer : public UObject, public FTickableGameObject
{
    QS_CLASS(UBinkMediaPlayer, UObject)
public:
    // How long the video of this URL plays, in seconds (the content's own length on a real player).
    static void SetMediaDuration(const FString& Url, double Seconds);
    // The width and height of the video of this URL, in pixels (the content's own on a real player).
    static void SetMediaDimensions(const FString& Url, FIntPoint Dimensions);

    // Opens the video; false for an empty URL (nothing is open then).
    bool OpenUrl(const FString& Url);
    // Starts or resumes the open video; its end is reported on the first tick at or after start + duration.
    void Play();
    // Stops playing and keeps the video open.
    void Stop();
    // Stops and forgets the open video.
    void Close();
    void SetLooping(bool bInLooping) { bLooping = bInLooping; }
    bool IsLooping() const { return bLooping; }
    bool IsPlaying() const { return bPlaying; }
    const FString& GetUrl() const { return Url; }
    // The open video's length in seconds; 0 with none open.
    double GetDuration() const;
    // The open video's width and height; (0, 0) with none open or none registered.
    FIntPoint GetDimensions() const;
    // Which of a video's sound tracks plays (a localized video carries one per voice language). It is read when a
    // video opens, so a change while one is open is refused (false).
    bool SetSoundTrack(int32 InTrack);
    int32 GetSoundTrack() const { return SoundTrack; }
    // The sound's volume, 0 to 1 (a value outside is held to that range, one not finite leaves it as it was).
    void SetVolume(float InVolume);
    float GetVolume() const { return Volume; }
    // Every URL opened, in order (for tests and the demo's log).
    const std::vector<FString>& GetOpenedUrls() const { return OpenedUrls; }

    // Raised when a video that does not loop has played to its end.
    TMulticastDelegate<void()> OnMediaReachedEnd;

    void Tick(float DeltaTime) override;
    ETickableTickType GetTickableTickType() const override { return IsTemplate() ? ETickableTickType::Never : ETickableTickType::Conditional; }
    bool IsTickable() const override { return bPlaying; }

private:
    FString Url;
    std::vector<FString> OpenedUrls;
    bool bPlaying = false;
    bool bLooping = false;
    double PlayStart = 0.0;
    float Volume = 1.0f;
    int32 SoundTrack = 0;
};
