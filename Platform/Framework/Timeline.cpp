/*
 * Plays named float tracks against one shared position. PlayFromStart starts it and each
 * TickTimeline then moves it. The length is worked out from the curves on every tick, so changing
 * a curve during play can move the end.
 */
#include "Framework/Timeline.h"
#include "Content/Curves.h"

#include <algorithm>
#include <cmath>

void FTimeline::AddInterpFloat(UCurveFloat* Curve, TDelegate<void(float)> Callback, FName TrackName)
{
    Tracks.push_back({TrackName, Curve, std::move(Callback)});
}

bool FTimeline::SetFloatCurve(UCurveFloat* Curve, FName TrackName)
{
    // Where tracks share a name, only the first one added gets the new curve.
    const auto Found = std::find_if(Tracks.begin(), Tracks.end(), [&TrackName](const FTrack& Track) { return Track.Name == TrackName; });
    if (Found == Tracks.end())
    {
        return false;
    }
    Found->Curve = Curve;
    return true;
}

bool FTimeline::HasTrack(FName TrackName) const
{
    return std::any_of(Tracks.begin(), Tracks.end(), [&TrackName](const FTrack& Track) { return Track.Name == TrackName; });
}

void FTimeline::PlayFromStart()
{
    Position = 0.0f;
    bPlaying = true;
}

void FTimeline::SetPlayRate(float Rate)
{
    if (std::isfinite(Rate) && Rate >= 0.0f)
    {
        PlayRate = Rate;
    }
}

float FTimeline::GetTimelineLength() const
{
    float Length = 0.0f;
    for (const FTrack& Track : Tracks)
    {
        if (Track.Curve)
        {
            float MinTime = 0.0f;
            float MaxTime = 0.0f;
            Track.Curve->GetTimeRange(MinTime, MaxTime);
            Length = std::max(Length, MaxTime);
        }
    }
    return Length;
}

void FTimeline::TickTimeline(float DeltaSeconds)
{
    if (!bPlaying)
    {
        return;
    }
    const float Length = GetTimelineLength();
    // Capped so that the last callbacks get the value at the end itself: at 1.9 of 2.0, a step of
    // 0.2 gives 2.0.
    Position = std::min(Length, Position + DeltaSeconds * PlayRate);
    if (!(Position < Length))
    {
        // Cleared before the callbacks, so one of them may call PlayFromStart and keep it playing.
        // A length of 0 stops on the first tick, after one round of callbacks.
        bPlaying = false;
    }
    // By index: a callback may add a track.
    for (size_t Index = 0; Index < Tracks.size(); ++Index)
    {
        UCurveFloat* Curve = Tracks[Index].Curve;
        // A copy, because a track added by the callback may reallocate the vector and destroy the
        // delegate being run.
        const TDelegate<void(float)> Callback = Tracks[Index].Callback;
        Callback.ExecuteIfBound(Curve ? Curve->GetFloatValue(Position) : 0.0f);
    }
}
