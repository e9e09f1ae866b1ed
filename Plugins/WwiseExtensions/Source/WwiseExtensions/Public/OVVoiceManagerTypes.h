#pragma once
// The voice manager's records, plain data: one per tracked audio component with its sounds, parameters, switches,
// triggers, transform and obstruction state, one per posted event with its timing and callback. The rules that read
// them (range test, obstruction of the rays, Doppler, smoothing, occlusion, virtual timing) are pure functions below.
#include "Audio/AkSoundEngine.h"
#include "Core/Math.h"
#include "Framework/AsyncTrace.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <optional>
#include <vector>

class AOVAudioListener;
class UAkAudioEvent;
class UOVAudioComponent;

// One posted event of a component.
struct FTrackedAudioEvent
{
    AkUniqueID EventID = 0;
    // The asset posted, for posting it again when the component becomes real.
    TWeakObjectPtr<const UAkAudioEvent> Event;
    // 0 while the component is virtual or after a failed post.
    AkPlayingID WwisePlayingID = AK_INVALID_PLAYING_ID;
    // World seconds; moved on by the frame time while paused.
    double StartTime = 0.0;
    // World seconds of the last request (post or stop) the sound engine has not acknowledged; 0 when acknowledged.
    double PendingSince = 0.0;
    // A stop was asked: the sound no longer counts as playing, whatever is still to be acknowledged.
    bool bStopping = false;
    // Seconds: the event's longest duration until the sound engine reports its own estimate.
    double Duration = 0.0;
    float MaxAttenuationRadius = 0.0f;
    bool bIsInfinite = false;
    int32 PauseCount = 0;
    FAkCallback Callback;
    uint32 CallbackMask = 0;
    uint32 DeliveredMask = 0;
    void* Cookie = nullptr;
    // Present when its cookie is not 0.
    std::optional<AkExternalSourceInfo> ExternalSource;
    // A seek asked before the duration was known: the share, and when.
    float PendingSeekFraction = 0.0f;
    double PendingSeekTime = 0.0;
    bool bPendingSeek = false;
};

// One obstruction ray of a component: its weight, whether it hit at its last trace, its offset (X across the line to
// the listener, Y above it) and the trace that runs for it.
struct FObstructionRayState
{
    float Weight = 1.0f;
    bool bHit = true;
    FVector RayOffset;
    FTraceHandle TraceHandle;
};

// Everything the voice manager keeps of one component.
struct FTrackedAudioComponent
{
    TWeakObjectPtr<UOVAudioComponent> AudioComponent;
    FTransform EmitterTransform;
    // Nothing changes it: the range test uses the events' radii as they are.
    double AttenuationScaling = 1.0;
    // The largest radius its sounds can be heard at; it never shrinks while the entry lives.
    double MaxRadius = 0.0;
    bool bMaxRadiusDirty = false;
    float ObstructionTarget = 0.0f;
    float ObstructionValue = 0.0f;
    float ObstructionTimer = 0.0f;
    bool bCanBeVirtualised = true;
    bool bVirtual = true;
    bool bPostedWhileVirtual = false;
    bool bAwaitingFirstTraceResults = false;
    bool bHasPlayed = false;
    bool bPositionDirty = false;
    bool bDestroyedAutomatically = false;
    // By the voice manager's own playing id.
    std::map<int32, FTrackedAudioEvent> Events;
    std::map<AkSwitchGroupID, AkSwitchStateID> Switches;
    std::map<AkRtpcID, float> Rtpcs;
    std::vector<AkTriggerID> Triggers;
    std::vector<FObstructionRayState> ObstructionRays;
};

struct FListenerPair
{
    TWeakObjectPtr<AOVAudioListener> Listener;
};

struct FOVVoiceRules
{
    // Whether the sound plays and is not being stopped: acknowledged, or posted and not acknowledged yet.
    static bool IsEventPlaying(const FTrackedAudioEvent& Event);
    static bool IsAnySoundPlaying(const FTrackedAudioComponent& Entry);
    // An entry with no events is out of range; otherwise it is when the listener is farther than the largest radius
    // of its sounds (a radius of 0 or less is unlimited). A dirty radius is recomputed, never below the last one.
    static bool IsOutOfRange(FTrackedAudioComponent& Entry, const FVector& ListenerLocation);
    // The weighted share of the rays that hit. One ray counts its weight when hit. With more, the first and the last
    // count their weight; a middle ray counts (k × its weight) when hit with a hit neighbour, k being 1 once the ends
    // hit and 1 ÷ n otherwise. The ray just before the last is left out, as the mix was tuned with it so: three hit
    // rays of 0.5, 0.3, 0.2 give 0.7.
    static float ObstructionOfRays(const std::vector<FObstructionRayState>& Rays);
    // The Doppler parameter: 1 + (previous − current distance) × dt × Scale ÷ 34300. The frame time multiplies (it
    // does not divide): the sounds were tuned with it so.
    static float DopplerValue(float PreviousDistance, float Distance, float DeltaTime, float DopplerScale);
    // The smoothed obstruction one frame on: a difference of 0.016 or less closes at once, a larger one moves by
    // dt ÷ TransitionTime (a time of 0 or less closes at once); clamped to 0..1.
    static float SmoothObstruction(float Current, float Target, float DeltaTime, float TransitionTime);
    // Occlusion of an emitter from the listener: 0 in one room with a bus, by distance ÷ OutdoorMaxDistance (not
    // clamped) when neither is in a room, the obstruction when they are in different rooms.
    static float Occlusion(uint32 ListenerRoomBus, uint32 EmitterRoomBus, float Obstruction, double Distance, float OutdoorMaxDistance);
    // How far through its duration the event is (an infinite one wraps); 0 without a known positive duration.
    static double Progress(const FTrackedAudioEvent& Event, double WorldTime);
    // Whether a sound that plays only virtually has ended: past its duration, or (with no duration known) started
    // more than 120 s ago. An infinite sound never ends.
    static bool HasVirtualEventEnded(const FTrackedAudioEvent& Event, double WorldTime);
    // Whether an event that asked the sound engine something never answered for more than 5 s.
    static bool IsStale(const FTrackedAudioEvent& Event, double WorldTime);
};
