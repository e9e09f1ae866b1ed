#pragma once
// A timeline: a playback position that runs from 0 to its length at its play rate as its owner ticks, calling its
// float track's callback with the track curve's value at each new position and its finished event at the end.
// It never loops. Game thread.
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"

class UCurveFloat;

class UTimelineComponent : public UActorComponent
{
    QS_CLASS(UTimelineComponent, UActorComponent)
public:
    UTimelineComponent();

    // The float track: its curve (null gives 0) and the callback of each update.
    void AddInterpFloat(UCurveFloat* Curve, TDelegate<void(float)> Callback);
    void SetTimelineFinishedFunc(TDelegate<void()> Callback) { OnFinished = std::move(Callback); }
    // Seconds; a length of 0 or less (or not finite) finishes on the next update.
    void SetTimelineLength(float Length);
    float GetTimelineLength() const { return Length; }
    // A rate that is not finite or is negative is refused (the rate stays).
    void SetPlayRate(float Rate);
    float GetPlayRate() const { return PlayRate; }
    void PlayFromStart();
    // Plays forward from the current position.
    void Play() { bPlaying = true; }
    // Stops where it is; the finished event does not run.
    void Stop() { bPlaying = false; }
    bool IsPlaying() const { return bPlaying; }
    float GetPlaybackPosition() const { return Position; }
    // Moves the position (clamped to [0, length], or only to the length with bAllowBeforeStart, for a lead-in that
    // plays up to 0 first); with bFireUpdate the track's callback runs with the new value. The finished event does not run.
    void SetPlaybackPosition(float NewPosition, bool bFireUpdate, bool bAllowBeforeStart = false);
    // The float track's curve, and a length set to the time of its last key (0 without keys or curve).
    UCurveFloat* GetTrackCurve() const { return TrackCurve; }
    void SetTimelineLengthFromCurve();
    void SetLooping(bool bLoop) {}

    void TickComponent(float DeltaTime, ELevelTick TickType) override;

private:
    UCurveFloat* TrackCurve = nullptr;
    TDelegate<void(float)> OnTrackUpdate;
    TDelegate<void()> OnFinished;
    float Length = 5.0f;
    float PlayRate = 1.0f;
    float Position = 0.0f;
    bool bPlaying = false;
};
