/*
 * Plays one float track from the component's tick. The length is a set value that does not follow
 * the curve, so SetTimelineLengthFromCurve has to be called again after the curve changes.
 */
#include "Framework/TimelineComponent.h"
#include "Content/Curves.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UTimelineComponent, "Engine")

UTimelineComponent::UTimelineComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = ETickingGroup::TG_PrePhysics;
}

void UTimelineComponent::AddInterpFloat(UCurveFloat* Curve, TDelegate<void(float)> Callback)
{
    // There is a single track, so a second call replaces the first curve and callback.
    TrackCurve = Curve;
    OnTrackUpdate = std::move(Callback);
}

void UTimelineComponent::SetTimelineLength(float InLength) { Length = std::isfinite(InLength) ? InLength : 0.0f; }

void UTimelineComponent::SetPlayRate(float Rate)
{
    if (std::isfinite(Rate) && Rate >= 0.0f)
    {
        PlayRate = Rate;
    }
}

void UTimelineComponent::PlayFromStart()
{
    Position = 0.0f;
    bPlaying = true;
}

void UTimelineComponent::SetTimelineLengthFromCurve()
{
    float MinTime = 0.0f;
    float MaxTime = 0.0f;
    if (TrackCurve)
    {
        TrackCurve->GetTimeRange(MinTime, MaxTime);
    }
    SetTimelineLength(MaxTime);
}

void UTimelineComponent::SetPlaybackPosition(float NewPosition, bool bFireUpdate, bool bAllowBeforeStart)
{
    // A negative length counts as 0 here, because clamp needs its upper bound to be no less than
    // its lower one.
    const float End = std::max(Length, 0.0f);
    // With a length of 5, a position of 9 becomes 5, and -2 becomes 0 or, with bAllowBeforeStart,
    // stays -2.
    Position = !std::isfinite(NewPosition) ? 0.0f : bAllowBeforeStart ? std::min(NewPosition, End) : std::clamp(NewPosition, 0.0f, End);
    if (bFireUpdate)
    {
        OnTrackUpdate.ExecuteIfBound(TrackCurve ? TrackCurve->GetFloatValue(Position) : 0.0f);
    }
}

void UTimelineComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    UActorComponent::TickComponent(DeltaTime, TickType);
    if (!bPlaying)
    {
        return;
    }
    Position = std::min(Length, Position + DeltaTime * PlayRate);
    const bool bFinished = !(Position < Length);
    if (bFinished)
    {
        // With a negative length the min above leaves a negative position; this lifts it to 0.
        Position = std::max(0.0f, Length);
        // Cleared before both callbacks, so either may start the timeline again. The finished
        // event still runs if the track's callback did so, since bFinished is already decided.
        bPlaying = false;
    }
    OnTrackUpdate.ExecuteIfBound(TrackCurve ? TrackCurve->GetFloatValue(Position) : 0.0f);
    if (bFinished)
    {
        OnFinished.ExecuteIfBound();
    }
}
