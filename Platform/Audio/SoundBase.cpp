/*
 * Models playback by arithmetic: Play stores a start position and the world's time, and
 * GetPlaybackTime and IsPlaying work out the rest when asked, so nothing needs ticking. Calls that
 * change something append to one shared log in call order. A sound must be set before Play, which
 * otherwise does nothing.
 */
#include "Audio/SoundBase.h"
#include "Core/StringUtils.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(USoundBase, "Engine", [](auto& C) { QS_PROPERTY(C, Duration); })
QS_IMPLEMENT_CLASS(UAudioComponent, "Engine", [](auto& C) { QS_PROPERTY(C, Sound); })

void UAudioComponent::SetSound(USoundBase* NewSound)
{
    if (NewSound == Sound)
    {
        return;
    }
    if (IsPlaying())
    {
        Stop();
    }
    Sound = NewSound;
}

void UAudioComponent::Play(float StartTime)
{
    if (!Sound)
    {
        return;
    }
    bPlaying = true;
    PlayStartTime = std::max(0.0f, StartTime);
    const UWorld* World = GetWorld();
    PlayedAtWorldTime = World ? World->GetTimeSeconds() : 0.0;
    Calls.push_back(QS::Printf("Play %.2f", double(PlayStartTime)));
}

void UAudioComponent::Stop()
{
    // Tests the flag and not IsPlaying, so a sound that has run past its end still records a Stop.
    if (!bPlaying)
    {
        return;
    }
    bPlaying = false;
    Calls.push_back("Stop");
}

void UAudioComponent::SetVolumeMultiplier(float NewVolumeMultiplier)
{
    // NaN and infinity fall back to 1, so they reach neither the comparison nor the log.
    const float Volume = std::isfinite(NewVolumeMultiplier) ? std::max(0.0f, NewVolumeMultiplier) : 1.0f;
    if (Volume == VolumeMultiplier)
    {
        return;
    }
    VolumeMultiplier = Volume;
    Calls.push_back(QS::Printf("Volume %.2f", double(VolumeMultiplier)));
}

float UAudioComponent::GetPlaybackTime() const
{
    const UWorld* World = GetWorld();
    return PlayStartTime + float(World ? World->GetTimeSeconds() - PlayedAtWorldTime : 0.0);
}

bool UAudioComponent::IsPlaying() const
{
    // Without a known length there is no end to pass, so the flag alone decides.
    if (!bPlaying || !Sound || Sound->Duration <= 0.0f)
    {
        return bPlaying;
    }
    return GetPlaybackTime() < Sound->Duration;
}
