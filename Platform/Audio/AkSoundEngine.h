#pragma once
// The sound engine as the game calls it. Nothing plays: the stand-in registers game objects (one per emitter
// component), hands out playing ids, records every post with its external sources, keeps states and game
// parameters, and ends events after their duration on a clock of its own. Callbacks are delivered on the game
// thread on a later frame (through the platform's game-thread queue), never inside the call that posted or stopped.
#include "Core/Name.h"
#include "Framework/Tickable.h"
#include "Object/WeakObjectPtr.h"

#include <functional>
#include <map>
#include <vector>

using AkPlayingID = uint32;
using AkGameObjectID = uint64;
using AkUniqueID = uint32;
using AkCodecID = uint32;
using AkTimeMs = int32;
using AkRtpcValue = float;
inline constexpr AkPlayingID AK_INVALID_PLAYING_ID = 0;
inline constexpr AkGameObjectID AK_INVALID_GAME_OBJECT = ~AkGameObjectID(0);

// Callback kinds, as bits of a post's mask.
enum AkCallbackType : uint32
{
    AK_EndOfEvent = 0x0001,
    AK_Duration = 0x0008,
};

// What an action on a playing id does.
enum class AkActionOnEventType : uint8
{
    Stop = 0,
    Pause = 1,
    Resume = 2,
};

enum class AkCurveInterpolation : uint8
{
    Log3 = 0,
    Sine = 1,
    Log1 = 2,
    InvSCurve = 3,
    Linear = 4,
    SCurve = 5,
    Exp1 = 6,
    SineRecip = 7,
    Exp3 = 8,
};

struct AkCallbackInfo
{
    void* pCookie = nullptr;
    AkGameObjectID gameObjID = AK_INVALID_GAME_OBJECT;
};

struct AkEventCallbackInfo : AkCallbackInfo
{
    AkPlayingID playingID = AK_INVALID_PLAYING_ID;
    AkUniqueID eventID = 0;
};

struct AkDurationCallbackInfo : AkEventCallbackInfo
{
    // Milliseconds.
    float fDuration = 0.0f;
    float fEstimatedDuration = 0.0f;
};

using FAkCallback = std::function<void(AkCallbackType Type, AkCallbackInfo* Info)>;

// Media handed to a post for its external sources (a voice line's audio).
struct AkExternalSourceInfo
{
    uint32 iExternalSrcCookie = 0;
    AkCodecID idCodec = 0;
    void* pInMemory = nullptr;
    uint32 uiMemorySize = 0;
};

class UAkAudioEvent;
class UAkComponent;
class UAkStateValue;

class FAkAudioDevice : public FTickableGameObject
{
public:
    // The device; null once it has shut down (callers check).
    static FAkAudioDevice* Get();

    // Game objects of emitter components (done by the components when they register and unregister).
    AkGameObjectID RegisterComponent(UAkComponent& Component);
    void UnregisterComponent(UAkComponent& Component);
    bool IsRegistered(const UAkComponent& Component) const;

    // Posts the event on the component's game object, or on none (a global sound). Answers the new playing id
    // (1, 2, 3 … never reused), or 0 when refused: no event, or a component that is gone or not registered.
    AkPlayingID PostEvent(const UAkAudioEvent* Event, UAkComponent* Component, uint32 CallbackMask = 0, FAkCallback Callback = nullptr,
                          void* Cookie = nullptr, const std::vector<AkExternalSourceInfo>& ExternalSources = {});
    void StopPlayingID(AkPlayingID PlayingID, AkTimeMs TransitionMs = 0, AkCurveInterpolation Curve = AkCurveInterpolation::Linear);
    void ExecuteActionOnPlayingID(AkActionOnEventType Action, AkPlayingID PlayingID, AkTimeMs TransitionMs = 0,
                                  AkCurveInterpolation Curve = AkCurveInterpolation::Linear);
    // Moves a playing event to a proportion (0 to 1) of its duration, or to milliseconds from its start; false for
    // an id that does not play.
    bool SeekOnEvent(AkPlayingID PlayingID, float Proportion);
    bool SeekOnEventMs(AkPlayingID PlayingID, AkTimeMs Position);
    void StopAll();
    // Forgets the callbacks of every post made with the cookie, pending ones included: the events play on, nothing
    // calls back for them (for a caller whose cookie is about to go).
    void CancelEventCallbackCookie(void* Cookie);

    void SetState(FName Group, FName State);
    void SetState(const UAkStateValue* State);
    // None when the group was never set.
    FName GetState(FName Group) const;
    // A game parameter for every object (Component null) or one; the interpolation is recorded.
    void SetRTPCValue(FName Parameter, AkRtpcValue Value, AkTimeMs InterpolationMs = 0, const UAkComponent* Component = nullptr);
    // The last value set for that scope, or Default.
    AkRtpcValue GetRTPCValue(FName Parameter, const UAkComponent* Component = nullptr, AkRtpcValue Default = 0.0f) const;
    AkTimeMs GetLastRTPCInterpolation(FName Parameter, const UAkComponent* Component = nullptr) const;

    // Milliseconds of the stand-in's clock.
    int64 GetSoundEngineTimeStamp() const { return ClockMs; }

    // What one post was, for tests and tools.
    struct FPost
    {
        AkPlayingID PlayingID = AK_INVALID_PLAYING_ID;
        const UAkAudioEvent* Event = nullptr;
        TWeakObjectPtr<UAkComponent> Component;
        uint32 CallbackMask = 0;
        void* Cookie = nullptr;
        std::vector<AkExternalSourceInfo> ExternalSources;
        // Milliseconds from its start of where it stands; none while it plays freely.
        AkTimeMs SeekPosition = -1;
        std::vector<std::pair<AkActionOnEventType, AkTimeMs>> Actions;
    };
    const std::vector<FPost>& GetPosts() const { return Posts; }
    const FPost* FindPost(AkPlayingID PlayingID) const;
    bool IsPlaying(AkPlayingID PlayingID) const { return Playing.count(PlayingID) != 0; }

    // For tests: the clock stops following the world; AdvanceClock moves it.
    void SetClockDrivenByTest(bool bDriven) { bClockDrivenByTest = bDriven; }
    void AdvanceClock(float Seconds);
    // For tests: delivers every callback that is due, at once.
    void DeliverPendingCallbacks();
    // For tests: forgets every post, object, state and parameter (ids keep counting).
    void ResetForTests();

    void Tick(float DeltaTime) override;
    ETickableTickType GetTickableTickType() const override { return ETickableTickType::Always; }

private:
    struct FPlaying
    {
        size_t PostIndex = 0;
        // Clock time at which it ends by itself; negative for an infinite event.
        int64 EndsAtMs = -1;
        bool bPaused = false;
    };
    struct FPending
    {
        AkCallbackType Type;
        AkDurationCallbackInfo Info;
        FAkCallback Callback;
    };
    void EndPlaying(AkPlayingID PlayingID);
    void QueueCallback(AkCallbackType Type, const FPost& Post, float DurationMs);
    void ScheduleDelivery();

    std::map<const UAkComponent*, AkGameObjectID> GameObjects;
    AkGameObjectID NextGameObject = 1;
    AkPlayingID NextPlayingID = 1;
    std::vector<FPost> Posts;
    std::map<AkPlayingID, FPlaying> Playing;
    // Until the end of each playing id.
    std::map<AkPlayingID, FAkCallback> PostCallbacks;
    std::map<FName, FName> States;
    struct FRtpc
    {
        AkRtpcValue Value = 0.0f;
        AkTimeMs InterpolationMs = 0;
    };
    std::map<std::pair<FName, const UAkComponent*>, FRtpc> Rtpcs;
    std::vector<FPending> Pending;
    bool bDeliveryQueued = false;
    bool bClockDrivenByTest = false;
    int64 ClockMs = 0;
    double ClockRemainder = 0.0;
};
