#pragma once
// A timeline as a value: named float tracks over curves, a position that runs from 0 to its length at its play
// rate as its owner advances it, each track's callback called with its curve's value at every new position. The
// length is the latest key time over the tracks' curves. It never loops. Game thread.
#include "Core/Delegate.h"
#include "Core/Name.h"

#include <vector>

class UCurveFloat;

struct FTimeline
{
    // Adds a track (a curve of none gives 0); a second track of the same name is added beside the first.
    void AddInterpFloat(UCurveFloat* Curve, TDelegate<void(float)> Callback, FName TrackName);
    // Replaces the curve of the named track; false when there is no such track.
    bool SetFloatCurve(UCurveFloat* Curve, FName TrackName);
    bool HasTrack(FName TrackName) const;
    void PlayFromStart();
    void Stop() { bPlaying = false; }
    bool IsPlaying() const { return bPlaying; }
    // A rate that is not finite or is negative is refused (the rate stays).
    void SetPlayRate(float Rate);
    float GetPlayRate() const { return PlayRate; }
    float GetPlaybackPosition() const { return Position; }
    float GetTimelineLength() const;
    // Moves the position by DeltaSeconds times the rate while playing, calls the tracks, and stops at the end.
    void TickTimeline(float DeltaSeconds);

private:
    struct FTrack
    {
        FName Name;
        UCurveFloat* Curve = nullptr;
        TDelegate<void(float)> Callback;
    };
    std::vector<FTrack> Tracks;
    float PlayRate = 1.0f;
    float Position = 0.0f;
    bool bPlaying = false;
};
