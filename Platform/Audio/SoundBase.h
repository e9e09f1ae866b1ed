#pragma once
// Engine sounds (not the sound engine's events): a sound document with its duration, and the recording component
// that plays one. Nothing is heard; the component keeps what it was asked, in order.
#include "Framework/SceneComponent.h"
#include "Object/Object.h"

#include <vector>

class USoundBase : public UObject
{
    QS_CLASS(USoundBase, UObject)
public:
    // Seconds; 0 for a sound of unknown length.
    float Duration = 0.0f;
    float GetDuration() const { return Duration; }
};

class UAudioComponent : public USceneComponent
{
    QS_CLASS(UAudioComponent, USceneComponent)
public:
    // Changing the sound stops the one playing.
    void SetSound(USoundBase* NewSound);
    USoundBase* Sound = nullptr;
    // Plays the sound from the seconds into it (again from there when it plays already).
    void Play(float StartTime = 0.0f);
    void Stop();
    // How loud it plays, a factor of the sound's own volume (0 and above; a value below 0 counts as 0). Recorded as
    // "Volume 0.50"; the sound playing changes at once.
    void SetVolumeMultiplier(float NewVolumeMultiplier);
    float GetVolumeMultiplier() const { return VolumeMultiplier; }
    // While it plays: until stopped, or (for a sound of known length) until its end has passed on the world's clock.
    bool IsPlaying() const;
    // Where the last Play started, in seconds into the sound.
    float GetPlayStartTime() const { return PlayStartTime; }
    // Seconds into the sound now: where it started plus the world's time since.
    float GetPlaybackTime() const;
    // "Play 0.50", "Stop", "Volume 0.50": every call that changed what plays or how loud.
    const std::vector<FString>& GetCalls() const { return Calls; }

private:
    bool bPlaying = false;
    float VolumeMultiplier = 1.0f;
    float PlayStartTime = 0.0f;
    // World seconds when the last Play started.
    double PlayedAtWorldTime = 0.0;
    std::vector<FString> Calls;
};
