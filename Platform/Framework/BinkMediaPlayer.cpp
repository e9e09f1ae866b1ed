/*
 * Plays videos as timers: durations and dimensions are registered per URL in tables shared by all
 * players, and playback only compares the platform clock with a start time. OpenUrl selects the
 * URL, Play notes the start, and Tick finds the end, then either starts over or stops and reports.
 */
#include "Framework/BinkMediaPlayer.h"
#include "Core/PlatformTime.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <map>

QS_IMPLEMENT_CLASS(UBinkMediaPlayer, "BinkMediaPlayer")

namespace
{
std::map<FString, double>& MediaDurations()
{
    static std::map<FString, double> Durations;
    return Durations;
}
std::map<FString, FIntPoint>& MediaDimensions()
{
    static std::map<FString, FIntPoint> Dimensions;
    return Dimensions;
}
} // namespace

void UBinkMediaPlayer::SetMediaDimensions(const FString& InUrl, FIntPoint Dimensions)
{
    MediaDimensions()[InUrl] = Dimensions;
}

FIntPoint UBinkMediaPlayer::GetDimensions() const
{
    const auto Found = MediaDimensions().find(Url);
    return Url.empty() || Found == MediaDimensions().end() ? FIntPoint{0, 0} : Found->second;
}

bool UBinkMediaPlayer::SetSoundTrack(int32 InTrack)
{
    // The track must be chosen before OpenUrl or after Close; Stop is not enough, as it keeps the
    // URL.
    if (!Url.empty())
    {
        return false;
    }
    SoundTrack = InTrack;
    return true;
}

void UBinkMediaPlayer::SetMediaDuration(const FString& InUrl, double Seconds)
{
    MediaDurations()[InUrl] = Seconds;
}

void UBinkMediaPlayer::SetVolume(float InVolume)
{
    if (std::isfinite(InVolume))
    {
        Volume = std::clamp(InVolume, 0.0f, 1.0f);
    }
}

bool UBinkMediaPlayer::OpenUrl(const FString& InUrl)
{
    bPlaying = false;
    Url = InUrl;
    if (Url.empty())
    {
        return false;
    }
    OpenedUrls.push_back(Url);
    return true;
}

void UBinkMediaPlayer::Play()
{
    // A second Play while playing must not move the start time, or the end would be put off. After
    // Stop the full duration counts again.
    if (!Url.empty() && !bPlaying)
    {
        bPlaying = true;
        PlayStart = FPlatformTime::Seconds();
    }
}

void UBinkMediaPlayer::Stop()
{
    bPlaying = false;
}

void UBinkMediaPlayer::Close()
{
    bPlaying = false;
    Url.clear();
}

double UBinkMediaPlayer::GetDuration() const
{
    const auto Found = MediaDurations().find(Url);
    return Url.empty() || Found == MediaDurations().end() ? 0.0 : Found->second;
}

void UBinkMediaPlayer::Tick(float)
{
    // An unregistered URL has duration 0, so it ends on its first tick.
    if (!bPlaying || FPlatformTime::Seconds() < PlayStart + GetDuration())
    {
        return;
    }
    if (bLooping)
    {
        PlayStart = FPlatformTime::Seconds();
        return;
    }
    // Cleared before the broadcast, so a listener that opens and plays the next video is not
    // stopped afterwards.
    bPlaying = false;
    OnMediaReachedEnd.Broadcast();
}
