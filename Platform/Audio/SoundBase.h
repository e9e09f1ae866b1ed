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
    // While it plays: until stopped, or (for a sound of known length) until its end has passed on the world's clock.
    bool IsPlaying() const;
    // Where the last Play started, in seconds into the sound.
    float GetPlayStartTime() const { return PlayStartTime; }
    // Seconds into the sound now: where it started plus the world's time since.
    float GetPlaybackTime() const;
    // "Play 0.50", "Stop": every call that changed what plays.
    const std::vector<FString>& GetCalls() const { return Calls; }

private:
    bool bPlaying = false;
    float PlayStartTime = 0.0f;
    // World seconds when the last Play started.
    double PlayedAtWorldTime = 0.0;
    std::vector<FString> Calls;
};
