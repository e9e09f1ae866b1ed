/*
 * Decides whether tracked sounds count as playing, out of range, ended or stale, and computes
 * their obstruction, occlusion and Doppler values. The rules work from their arguments and the
 * times passed in; only IsOutOfRange writes back, caching the radius it derives in the entry.
 * IsAnySoundPlaying applies IsEventPlaying to an entry's events, and HasVirtualEventEnded builds
 * on Progress, so a change to either helper also changes its caller.
 */
#include "OVVoiceManagerTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool FOVVoiceRules::IsEventPlaying(const FTrackedAudioEvent& Event)
{
    // A positive PendingSince rules the event out unless it equals StartTime exactly, so both must
    // come from the same time value for that exception to apply.
    return !Event.bStopping && (Event.PendingSince <= 0.0 || Event.PendingSince == Event.StartTime);
}

bool FOVVoiceRules::IsAnySoundPlaying(const FTrackedAudioComponent& Entry)
{
    return std::any_of(Entry.Events.begin(), Entry.Events.end(), [](const auto& Pair) { return IsEventPlaying(Pair.second); });
}

bool FOVVoiceRules::IsOutOfRange(FTrackedAudioComponent& Entry, const FVector& ListenerLocation)
{
    if (Entry.Events.empty())
    {
        return true;
    }
    if (Entry.bMaxRadiusDirty)
    {
        for (const auto& [ID, Event] : Entry.Events)
        {
            // A scaled radius of zero or less means unlimited: it becomes the largest double, and
            // the range test below then never reports the entry as out of range.
            const double Radius = double(Event.MaxAttenuationRadius) * Entry.AttenuationScaling;
            Entry.MaxRadius = std::max(Entry.MaxRadius, Radius > 0.0 ? Radius : std::numeric_limits<double>::max());
        }
        Entry.bMaxRadiusDirty = false;
    }
    const double Squared = FVector::DistSquared(ListenerLocation, Entry.EmitterTransform.GetLocation());
    return Entry.MaxRadius < std::numeric_limits<double>::max() && Squared > Entry.MaxRadius * Entry.MaxRadius;
}

float FOVVoiceRules::ObstructionOfRays(const std::vector<FObstructionRayState>& Rays)
{
    const size_t N = Rays.size();
    if (N == 0)
    {
        return 0.0f;
    }
    if (N == 1)
    {
        return Rays[0].bHit ? Rays[0].Weight : 0.0f;
    }
    float Sum = (Rays.front().bHit ? Rays.front().Weight : 0.0f) + (Rays.back().bHit ? Rays.back().Weight : 0.0f);
    // When neither edge ray hits, inner hits are scaled down by the ray count. With five rays of
    // weight 0.5 and only rays 1 and 2 hit, each adds 0.1, giving 0.2.
    const float K = Sum > 0.0f ? 1.0f : 1.0f / float(N);
    for (size_t I = 1; I + 2 < N; ++I)
    {
        // An inner hit counts only if a neighbour also hit, so a lone blocked ray adds nothing.
        if (Rays[I].bHit && (Rays[I - 1].bHit || Rays[I + 1].bHit))
        {
            Sum += K * Rays[I].Weight;
        }
    }
    return Sum;
}

float FOVVoiceRules::DopplerValue(float PreviousDistance, float Distance, float DeltaTime, float DopplerScale)
{
    return 1.0f + (PreviousDistance - Distance) * DeltaTime * 2.9154518e-5f * DopplerScale;
}

float FOVVoiceRules::SmoothObstruction(float Current, float Target, float DeltaTime, float TransitionTime)
{
    if (Target == Current)
    {
        return Current;
    }
    const float Difference = Target - Current;
    float Next = Target;
    // A transition time of 0 or less would divide by zero: it jumps to the target at once.
    if (std::abs(Difference) > 0.016f && TransitionTime > 0.0f)
    {
        const float Step = DeltaTime / TransitionTime;
        // Moves at a constant rate, and the min or max stops it overshooting: from 0 towards 1, a
        // DeltaTime of 0.1 and TransitionTime of 0.5 give 0.2. Gaps of 0.016 or less jump straight
        // to the target.
        Next = Difference > 0.0f ? std::min(Current + Step, Target) : std::max(Current - Step, Target);
    }
    return std::clamp(Next, 0.0f, 1.0f);
}

float FOVVoiceRules::Occlusion(uint32 ListenerRoomBus, uint32 EmitterRoomBus, float Obstruction, double Distance, float OutdoorMaxDistance)
{
    if (ListenerRoomBus != EmitterRoomBus)
    {
        return Obstruction;
    }
    if (ListenerRoomBus != 0)
    {
        return 0.0f;
    }
    return OutdoorMaxDistance != 0.0f ? float(Distance / double(OutdoorMaxDistance)) : 0.0f;
}

double FOVVoiceRules::Progress(const FTrackedAudioEvent& Event, double WorldTime)
{
    // The negated comparison also catches NaN.
    if (!(Event.Duration > 0.0) || !std::isfinite(Event.Duration))
    {
        return 0.0;
    }
    const double Elapsed = (WorldTime - Event.StartTime) / Event.Duration;
    // Looping events wrap: start 10, duration 4 and time 19 give 2.25, returned as 0.25. Others
    // keep 2.25, since HasVirtualEventEnded needs values above 1.
    return Event.bIsInfinite ? Elapsed - std::floor(Elapsed) : Elapsed;
}

bool FOVVoiceRules::HasVirtualEventEnded(const FTrackedAudioEvent& Event, double WorldTime)
{
    if (Event.bIsInfinite)
    {
        return false;
    }
    if (Event.Duration > 0.0 && std::isfinite(Event.Duration))
    {
        return Progress(Event, WorldTime) > 1.0;
    }
    // A duration of exactly 0 gets a fixed limit of 120; negative or non-finite durations never
    // end here.
    return Event.Duration == 0.0 && WorldTime - Event.StartTime > 120.0;
}

bool FOVVoiceRules::IsStale(const FTrackedAudioEvent& Event, double WorldTime) { return Event.PendingSince > 0.0 && WorldTime - Event.PendingSince > 5.0; }
