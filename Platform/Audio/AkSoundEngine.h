#pragma once
// The sound engine as the game calls it. Nothing plays: the stand-in registers game objects, hands out playing ids,
// records every post with its external sources, keeps what each game object was last told (position, radius,
// obstruction, sends, listeners, switches, parameters) with a count per call, keeps states, rooms, geometry and the
// default listeners, and ends events after their duration on a clock of its own (the world's, or one a test drives).
//
// Callbacks (end of event, duration, and the others a post's mask asks for) are called on the stand-in's own
// callback thread, never inside the call that posted or stopped: what falls due waits until PumpCallbacks hands it
// to the thread and waits until the thread has called it. The device's tick pumps after moving its clock, the game's
// end of frame pumps again, and tests pump where they want the callbacks; so a callback lands on the same frame in
// every run.
//
// Thread contract: every call may come from any thread (the device's state is under its own lock); callbacks are
// called with no lock of the device held, so a callback may post or stop again (what that queues comes later).
#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/Tickable.h"
#include "Object/WeakObjectPtr.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

using AkPlayingID = uint32;
using AkGameObjectID = uint64;
using AkUniqueID = uint32;
using AkSwitchGroupID = uint32;
using AkSwitchStateID = uint32;
using AkRtpcID = uint32;
using AkTriggerID = uint32;
using AkAuxBusID = uint32;
using AkCodecID = uint32;
using AkTimeMs = int32;
using AkRtpcValue = float;
using AkGeometrySetID = uint64;
using AkGeometryInstanceID = uint64;
using AkOutputDeviceID = uint64;
inline constexpr AkPlayingID AK_INVALID_PLAYING_ID = 0;
// Also "every game object" where a call takes one (a global parameter, switch or trigger).
inline constexpr AkGameObjectID AK_INVALID_GAME_OBJECT = ~AkGameObjectID(0);

// The sound engine's answer to a call.
enum AKRESULT : int32
{
    AK_Success = 1,
    AK_Fail = 2,
};

// Callback kinds, as bits of a post's mask.
enum AkCallbackType : uint32
{
    AK_EndOfEvent = 0x0001,
    AK_Marker = 0x0004,
    AK_Duration = 0x0008,
    AK_MusicSyncBeat = 0x0100,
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

// One send of a game object to an auxiliary bus (a reverb), heard by one listener, at a level from 0 to 1.
struct AkAuxSendValue
{
    AkGameObjectID listenerID = AK_INVALID_GAME_OBJECT;
    AkAuxBusID auxBusID = 0;
    float fControlValue = 0.0f;
    friend bool operator==(const AkAuxSendValue&, const AkAuxSendValue&) = default;
};

// Geometry for early reflections: triangles over vertices, each with one of the surfaces.
struct AkAcousticSurface
{
    FString Name;
    // The id of the surface's acoustic texture (GetIDFromString of its name).
    uint32 TextureID = 0;
    // 0 lets all sound through, 1 none.
    float TransmissionLoss = 0.0f;
};
struct AkTriangle
{
    uint16 Point0 = 0;
    uint16 Point1 = 0;
    uint16 Point2 = 0;
    uint16 Surface = 0;
};
struct AkGeometryParams
{
    std::vector<FVector> Vertices;
    std::vector<AkTriangle> Triangles;
    std::vector<AkAcousticSurface> Surfaces;
};
// A placed copy of a geometry set.
struct AkGeometryInstanceParams
{
    AkGeometrySetID GeometrySetID = 0;
    FTransform Transform;
    // An instance that is not in use reflects nothing.
    bool bInUse = true;
};

// The kinds of call the ordered call log records.
enum class EAkCall : uint8
{
    RegisterGameObj,
    UnregisterGameObj,
    PostEvent,
    ExecuteActionOnPlayingID,
    ExecuteActionOnEvent,
    SeekOnEvent,
    SetPosition,
    SetMultiplePositions,
    SetScalingFactor,
    SetGameObjectRadius,
    SetObjectObstructionAndOcclusion,
    SetGameObjectAuxSendValues,
    SetListeners,
    SetDefaultListeners,
    SetReflectionsOrder,
    SetGeometry,
    SetGeometryInstance,
    RemoveGeometry,
    RemoveGeometryInstance,
    SetSwitch,
    PostTrigger,
    SetRTPCValue,
    SetState,
    SetOutputDeviceEffect,
};

class UAkAudioEvent;
class UAkComponent;
class UAkRoomComponent;
class UAkStateValue;
class UWorld;

class FAkAudioDevice : public FTickableGameObject
{
public:
    // The device; null while a test makes it absent (callers check).
    static FAkAudioDevice* Get();
    FAkAudioDevice();
    ~FAkAudioDevice() override;

    // The sound engine's id of a name: FNV-1a of its lower-case form. The name is remembered for the log.
    static uint32 GetIDFromString(std::string_view Name);
    // The name an id was made from, or its number when none is known.
    static FString GetNameOfID(uint32 ID);

    // --- game objects ---
    AKRESULT RegisterGameObj(AkGameObjectID Object, std::string_view Name);
    AKRESULT UnregisterGameObj(AkGameObjectID Object);
    bool IsRegistered(AkGameObjectID Object) const;
    // An emitter component's game object, named "<owner actor>.<component>" (the component's name without an
    // owner): the component's own id, registered through RegisterGameObj.
    AkGameObjectID RegisterComponent(UAkComponent& Component);
    void UnregisterComponent(UAkComponent& Component);
    bool IsRegistered(const UAkComponent& Component) const;
    // How many game objects are registered now.
    int32 GetNumRegisteredGameObjects() const;

    // --- events ---
    // Posts the event on the component's game object, or on none (a global sound). Answers the new playing id (1,
    // 2, 3 … never reused), or 0 when refused: no event, a component that is gone or not registered, or while a
    // test makes posts fail. ReportedID is the id the caller hands to the game (a voice manager's own), shown in
    // the log in place of the sound engine's; 0 shows the sound engine's.
    AkPlayingID PostEvent(const UAkAudioEvent* Event, UAkComponent* Component, uint32 CallbackMask = 0, FAkCallback Callback = nullptr,
                          void* Cookie = nullptr, const std::vector<AkExternalSourceInfo>& ExternalSources = {}, AkPlayingID ReportedID = 0);
    // The same on a game object by id (AK_INVALID_GAME_OBJECT: none); a game object that is not registered refuses.
    AkPlayingID PostEventOnGameObject(const UAkAudioEvent* Event, AkGameObjectID Object, uint32 CallbackMask = 0, FAkCallback Callback = nullptr,
                                      void* Cookie = nullptr, const std::vector<AkExternalSourceInfo>& ExternalSources = {}, AkPlayingID ReportedID = 0);
    void StopPlayingID(AkPlayingID PlayingID, AkTimeMs TransitionMs = 0, AkCurveInterpolation Curve = AkCurveInterpolation::Linear);
    void ExecuteActionOnPlayingID(AkActionOnEventType Action, AkPlayingID PlayingID, AkTimeMs TransitionMs = 0,
                                  AkCurveInterpolation Curve = AkCurveInterpolation::Linear);
    // Acts on every playing instance of the event on the game object (AK_INVALID_GAME_OBJECT: on any), or only on
    // PlayingID when it is not 0.
    AKRESULT ExecuteActionOnEvent(AkUniqueID EventID, AkActionOnEventType Action, AkGameObjectID Object, AkTimeMs TransitionMs = 0,
                                  AkCurveInterpolation Curve = AkCurveInterpolation::Linear, AkPlayingID PlayingID = AK_INVALID_PLAYING_ID);
    // Moves a playing event to a proportion (0 to 1) of its duration, or to milliseconds from its start; false for
    // an id that does not play.
    bool SeekOnEvent(AkPlayingID PlayingID, float Proportion);
    bool SeekOnEventMs(AkPlayingID PlayingID, AkTimeMs Position);
    // The same for the event's instances on the game object (only PlayingID when not 0).
    AKRESULT SeekOnEvent(AkUniqueID EventID, AkGameObjectID Object, float Proportion, bool bSeekToNearestMarker,
                         AkPlayingID PlayingID = AK_INVALID_PLAYING_ID);
    void StopAll();
    // Forgets the callbacks of every post made with the cookie, pending ones included: the events play on, nothing
    // calls back for them (for a caller whose cookie is about to go). When it returns, no callback of the cookie
    // runs any more.
    void CancelEventCallbackCookie(void* Cookie);

    // --- states, switches, triggers, game parameters ---
    void SetState(FName Group, FName State);
    void SetState(const UAkStateValue* State);
    // None when the group was never set.
    FName GetState(FName Group) const;
    // On one game object, or on every one (AK_INVALID_GAME_OBJECT).
    AKRESULT SetSwitch(AkSwitchGroupID Group, AkSwitchStateID Value, AkGameObjectID Object);
    // The value last set for the group on the object (its own, else the one set on every object), or 0.
    AkSwitchStateID GetSwitch(AkSwitchGroupID Group, AkGameObjectID Object) const;
    AKRESULT PostTrigger(AkTriggerID Trigger, AkGameObjectID Object);
    // A game parameter on one game object or on every one (AK_INVALID_GAME_OBJECT); the interpolation is recorded.
    // A value that is not finite is refused with a warning.
    AKRESULT SetRTPCValue(AkRtpcID Parameter, AkRtpcValue Value, AkGameObjectID Object, AkTimeMs InterpolationMs = 0,
                          AkCurveInterpolation Curve = AkCurveInterpolation::Linear, bool bBypassInternalInterpolation = false);
    // By name, for every object (Component null) or the component's.
    void SetRTPCValue(FName Parameter, AkRtpcValue Value, AkTimeMs InterpolationMs = 0, const UAkComponent* Component = nullptr);
    // The last value set for that scope, or Default.
    AkRtpcValue GetRTPCValue(FName Parameter, const UAkComponent* Component = nullptr, AkRtpcValue Default = 0.0f) const;
    AkRtpcValue GetRTPCValue(AkRtpcID Parameter, AkGameObjectID Object, AkRtpcValue Default = 0.0f) const;
    AkTimeMs GetLastRTPCInterpolation(FName Parameter, const UAkComponent* Component = nullptr) const;
    // How many times the parameter was set for that scope.
    int32 GetRTPCSetCount(AkRtpcID Parameter, AkGameObjectID Object) const;

    // --- positions, attenuation, obstruction, sends, listeners ---
    AKRESULT SetPosition(AkGameObjectID Object, const FTransform& Position);
    AKRESULT SetMultiplePositions(AkGameObjectID Object, const FTransform* Positions, uint32 NumPositions);
    AKRESULT SetScalingFactor(AkGameObjectID Object, float Factor);
    // The spatial-audio radius of the object (cm).
    AKRESULT SetGameObjectRadius(AkGameObjectID Object, float OuterRadius, float InnerRadius);
    AKRESULT SetObjectObstructionAndOcclusion(AkGameObjectID Object, AkGameObjectID Listener, float Obstruction, float Occlusion);
    // Up to four sends, recorded as given (more are refused).
    AKRESULT SetGameObjectAuxSendValues(AkGameObjectID Object, const AkAuxSendValue* Sends, uint32 NumSends);
    AKRESULT SetListeners(AkGameObjectID Emitter, const AkGameObjectID* Listeners, uint32 NumListeners);
    AKRESULT SetDefaultListeners(const AkGameObjectID* Listeners, uint32 NumListeners);
    // The integration's default listeners: components whose game objects every emitter without listeners of its own
    // hears. Each change sends the whole set (SetDefaultListeners).
    void AddDefaultListener(UAkComponent* Listener);
    void RemoveDefaultListener(UAkComponent* Listener);
    std::vector<UAkComponent*> GetDefaultListeners() const;
    // Whether emitters take their reverb sends from the reverb volumes they are in (on unless a test turns it off).
    bool IsUsingReverbVolumes() const { return bUseReverbVolumes; }
    void SetUsingReverbVolumes(bool bUse) { bUseReverbVolumes = bUse; }

    // --- spatial audio ---
    AKRESULT SetReflectionsOrder(uint32 Order, bool bUpdatePaths);
    AKRESULT SetGeometry(AkGeometrySetID Geometry, const AkGeometryParams& Params);
    AKRESULT SetGeometryInstance(AkGeometryInstanceID Instance, const AkGeometryInstanceParams& Params);
    AKRESULT RemoveGeometry(AkGeometrySetID Geometry);
    AKRESULT RemoveGeometryInstance(AkGeometryInstanceID Instance);
    // Rooms register while they are in play; the room of a location is the highest-priority one of that world
    // containing it (the one registered first among equals), none outside every room.
    void RegisterRoom(UAkRoomComponent& Room);
    void UnregisterRoom(UAkRoomComponent& Room);
    UAkRoomComponent* FindRoomAt(const UWorld* World, const FVector& Location) const;
    AKRESULT SetOutputDeviceEffect(AkOutputDeviceID Device, uint32 EffectIndex, AkUniqueID ShareSet);

    // Milliseconds of the stand-in's clock.
    int64 GetSoundEngineTimeStamp() const { return ClockMs.load(std::memory_order_relaxed); }

    // What one post was, for tests and tools.
    struct FPost
    {
        AkPlayingID PlayingID = AK_INVALID_PLAYING_ID;
        const UAkAudioEvent* Event = nullptr;
        TWeakObjectPtr<UAkComponent> Component;
        AkGameObjectID GameObject = AK_INVALID_GAME_OBJECT;
        uint32 CallbackMask = 0;
        void* Cookie = nullptr;
        std::vector<AkExternalSourceInfo> ExternalSources;
        // Milliseconds from its start of where it stands; none while it plays freely.
        AkTimeMs SeekPosition = -1;
        std::vector<std::pair<AkActionOnEventType, AkTimeMs>> Actions;
    };
    const std::vector<FPost>& GetPosts() const { return Posts; }
    const FPost* FindPost(AkPlayingID PlayingID) const;
    // The events posted on the component's game object so far, in order.
    std::vector<const UAkAudioEvent*> GetEventsPostedOn(const UAkComponent* Component) const;
    bool IsPlaying(AkPlayingID PlayingID) const;
    int32 GetNumPlaying() const;

    // What a game object was last told, with a count per kind of call (kept after it unregisters).
    struct FGameObject
    {
        FString Name;
        bool bRegistered = false;
        int32 RegisterCount = 0;
        // The emitter component the object was registered for, if any.
        TWeakObjectPtr<UAkComponent> Component;
        FTransform Position;
        int32 PositionCount = 0;
        std::vector<FTransform> MultiplePositions;
        int32 MultiplePositionsCount = 0;
        float ScalingFactor = 1.0f;
        int32 ScalingFactorCount = 0;
        float OuterRadius = 0.0f;
        float InnerRadius = 0.0f;
        int32 RadiusCount = 0;
        AkGameObjectID ObstructionListener = AK_INVALID_GAME_OBJECT;
        float Obstruction = 0.0f;
        float Occlusion = 0.0f;
        int32 ObstructionCount = 0;
        std::array<AkAuxSendValue, 4> AuxSends{};
        uint32 NumAuxSends = 0;
        int32 AuxSendCount = 0;
        std::vector<AkGameObjectID> Listeners;
        int32 ListenersCount = 0;
        std::map<AkSwitchGroupID, AkSwitchStateID> Switches;
        int32 SwitchCount = 0;
        AkTriggerID LastTrigger = 0;
        int32 TriggerCount = 0;
    };
    // Null for an object never told anything.
    const FGameObject* FindGameObject(AkGameObjectID Object) const;
    const std::vector<AkGameObjectID>& GetDefaultListenerIDs() const { return DefaultListenerIDs; }
    uint32 GetReflectionsOrder() const { return ReflectionsOrder; }
    const AkGeometryParams* FindGeometry(AkGeometrySetID Geometry) const;
    const AkGeometryInstanceParams* FindGeometryInstance(AkGeometryInstanceID Instance) const;
    int32 GetNumGeometryInstances() const { return int32(GeometryInstances.size()); }

    // One call of the ordered call log: the object it named (none: AK_INVALID_GAME_OBJECT), the id it named (the
    // event, group, parameter, trigger or listener), a second id (a switch value, a playing id) and a value.
    struct FCall
    {
        EAkCall Kind = EAkCall::PostEvent;
        AkGameObjectID Object = AK_INVALID_GAME_OBJECT;
        uint32 ID = 0;
        uint64 SecondID = 0;
        float Value = 0.0f;
    };
    // For tests: while on, every call is appended to one ordered log (off by default; switching it on empties it).
    void SetCallLogEnabled(bool bEnabled);
    const std::vector<FCall>& GetCallLog() const { return CallLog; }
    // For the executable: prints each post, each change of a global state and each switch as it is made.
    void SetLogSinkEnabled(bool bEnabled) { bLogSink = bEnabled; }

    // For tests: the clock stops following the world; AdvanceClock moves it.
    void SetClockDrivenByTest(bool bDriven) { bClockDrivenByTest = bDriven; }
    void AdvanceClock(float Seconds);
    // Hands the callbacks due now to the callback thread and waits until it has called them (a call from the
    // callback thread itself returns at once). Nothing due: returns at once, allocating nothing.
    void PumpCallbacks();
    // For tests: forgets every post, state, parameter and geometry, what every game object was told, the objects
    // no longer registered, and every pending callback (ids keep counting); registered objects, rooms and default
    // listeners stay. Makes the device present and posts succeed again.
    void ResetForTests();
    // For tests: Get answers null while absent.
    static void SetAbsentForTests(bool bAbsent);
    // For tests: while on, every post is refused (playing id 0).
    void SetPostsFailForTests(bool bFail) { bPostsFail = bFail; }

    void Tick(float DeltaTime) override;
    ETickableTickType GetTickableTickType() const override { return ETickableTickType::Always; }

private:
    struct FPlaying
    {
        size_t PostIndex = 0;
        AkUniqueID EventID = 0;
        AkGameObjectID GameObject = AK_INVALID_GAME_OBJECT;
        // Clock time at which it ends by itself; negative for an infinite event. While paused: what is left.
        int64 EndsAtMs = -1;
        bool bPaused = false;
    };
    struct FPending
    {
        AkCallbackType Type = AK_EndOfEvent;
        AkDurationCallbackInfo Info;
        FAkCallback Callback;
    };
    AkPlayingID PostLocked(const UAkAudioEvent* Event, AkGameObjectID Object, UAkComponent* Component, uint32 CallbackMask, FAkCallback Callback,
                           void* Cookie, const std::vector<AkExternalSourceInfo>& ExternalSources, AkPlayingID ReportedID);
    void ActLocked(AkActionOnEventType Action, AkPlayingID PlayingID, AkTimeMs TransitionMs);
    bool SeekMsLocked(AkPlayingID PlayingID, AkTimeMs Position);
    void EndPlayingLocked(AkPlayingID PlayingID);
    void QueueCallbackLocked(AkCallbackType Type, AkPlayingID PlayingID, const FPlaying& Entry, float DurationMs);
    FGameObject& ObjectLocked(AkGameObjectID Object);
    void LogCallLocked(EAkCall Kind, AkGameObjectID Object, uint32 ID = 0, uint64 SecondID = 0, float Value = 0.0f);
    FString ObjectNameLocked(AkGameObjectID Object) const;
    AkGameObjectID ComponentObjectLocked(const UAkComponent* Component) const;
    void SendDefaultListenersLocked();
    void RunCallbackThread();

    // The device's state; recursive so that one call may make another (a stop ends an event).
    mutable std::recursive_mutex Lock;
    std::unordered_map<AkGameObjectID, FGameObject> GameObjects;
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
        int32 SetCount = 0;
    };
    std::map<std::pair<AkRtpcID, AkGameObjectID>, FRtpc> Rtpcs;
    std::vector<TWeakObjectPtr<UAkComponent>> DefaultListeners;
    std::vector<AkGameObjectID> DefaultListenerIDs;
    std::vector<TWeakObjectPtr<UAkRoomComponent>> Rooms;
    std::map<AkGeometrySetID, AkGeometryParams> Geometries;
    std::map<AkGeometryInstanceID, AkGeometryInstanceParams> GeometryInstances;
    uint32 ReflectionsOrder = 0;
    std::vector<FCall> CallLog;
    bool bCallLog = false;
    bool bLogSink = false;
    bool bPostsFail = false;
    bool bUseReverbVolumes = true;
    bool bClockDrivenByTest = false;
    std::atomic<int64> ClockMs{0};
    double ClockRemainder = 0.0;

    // The callback thread: what falls due is queued under QueueLock, a pump hands the queue over, the thread takes
    // what was handed, calls it with no lock held and counts it delivered.
    std::mutex QueueLock;
    std::condition_variable QueueWake;
    std::condition_variable QueueDone;
    std::vector<FPending> Queue;
    std::vector<FPending> Handed;
    std::vector<FPending> Delivering;
    uint64 HandedCount = 0;
    uint64 DeliveredCount = 0;
    bool bStopThread = false;
    std::thread CallbackThread;
    std::thread::id CallbackThreadID;
};
