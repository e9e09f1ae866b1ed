#pragma once
// The keeper of every audio component's sounds. For each UOVAudioComponent that ever posted a sound or set a game
// parameter it keeps the whole sound state (FTrackedAudioComponent): the events with their timing, the parameters,
// switches and triggers, the emitter transform and the obstruction. From it the voice manager
//   - makes components whose sounds are all out of earshot virtual (their game object is unregistered and their
//     sounds stopped, their timing simulated on) and real again when the listener comes near (the game object
//     registered, every parameter, switch and trigger restored, the events posted again and sought to where they
//     would be);
//   - hands the game playing ids of its own (from 1, never reused), independent of the sound engine's;
//   - delivers the sound engine's end-of-event and duration callbacks on the game thread, at its end of frame, and
//     ends sounds whose end never comes;
//   - at the end of every frame sends positions, the Doppler parameter and obstruction and occlusion, and runs the
//     obstruction traces.
// Owned, started and shut down by UWwiseExtensionsSubsystem; reached through it (or the free functions below).
//
// Threads: everything runs on the game thread except the sound engine's callback (its own thread), which only
// queues what it is told under the module's lock. User callbacks are called on the game thread with no lock held, so
// a callback may post or stop again.
#include "OVVoiceManagerTypes.h"
#include "Object/Object.h"

#include <atomic>
#include <map>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

class AActor;
class AOVAudioListener;
class FAkAudioDevice;
class UAkAudioEvent;
class UAkAuxBus;
class UAkComponent;
class UAkRtpc;
class UAkSwitchValue;
class UOVAcoustics;
class UOVAudioComponent;
class UPhysicalMaterial;
class UWorld;

class UOVVoiceManager : public UObject
{
    QS_CLASS(UOVVoiceManager, UObject)
public:
    ~UOVVoiceManager() override;

    // Made at the first game-world start; weak, since the transient package owns it.
    TWeakObjectPtr<UOVAcoustics> OVAcoustics;
    std::map<UPhysicalMaterial*, UAkAuxBus*> SurfaceMaterialsMap;
    // By the component's game object.
    std::map<AkGameObjectID, FTrackedAudioComponent> TrackedAudioComponents;
    FListenerPair GameListener;
    FListenerPair EditorListener;

    // --- life ---
    // Fills the surface materials and the obstruction rays from the settings, registers the persistent listener and
    // binds the end of frame and the world start. After a Shutdown it starts afresh.
    void Startup();
    // Destroys the component of every tracked entry and unbinds; from then on callbacks and the end of frame do
    // nothing.
    void Shutdown();
    bool IsShuttingDown() const;

    // --- entries ---
    FTrackedAudioComponent& TrackComponent(UOVAudioComponent& Component);
    FTrackedAudioComponent* FindTrackedComponent(const UOVAudioComponent* Component);
    const FTrackedAudioComponent* FindTrackedComponent(const UOVAudioComponent* Component) const;
    // Stops every sound of the component without fade and forgets it.
    void UntrackComponent(UOVAudioComponent& Component);
    // Copies the component's emitter transform into its entry for the next position update (no entry: nothing).
    void UpdateEntryTransform(UOVAudioComponent& Component);
    // Drops the component's game object: the entry is virtual until its next use.
    void ReleaseComponent(UOVAudioComponent& Component);

    // --- sounds ---
    // Posts the event on the component with the caller's callback (called on the game thread for the types of
    // CallbackMask, with the info's playing id the one answered here) and external source. Answers the voice
    // manager's own playing id: 0 for a null event or component, or with no sound engine; a post the sound engine
    // refuses still answers a new id, on which stop, pause, resume and seek do nothing.
    int32 PostEvent(UOVAudioComponent* Component, const UAkAudioEvent* Event, uint32 CallbackMask = 0, FAkCallback Callback = nullptr,
                    void* Cookie = nullptr, const AkExternalSourceInfo* ExternalSource = nullptr);
    // Playing id 0: every sound of the component. A null (or dying) component with an id finds the entry by the id.
    void StopSounds(UOVAudioComponent* Component, int32 FadeMs, int32 PlayingID);
    void PauseSounds(UOVAudioComponent* Component, int32 TransitionMs, int32 PlayingID);
    void ResumeSounds(UOVAudioComponent* Component, int32 TransitionMs, int32 PlayingID);
    void SeekSound(UOVAudioComponent* Component, int32 PlayingID, float Fraction);
    // Forgets the callbacks of every sound posted with the cookie (the sounds play on): for a caller whose cookie is
    // about to go.
    void CancelEventCallbackCookie(void* Cookie);
    // The sound engine's result (1 success, 2 failure): 2 for a null parameter or switch, a value that is not finite,
    // or with no sound engine.
    int32 SetRtpc(UOVAudioComponent* Component, UAkRtpc* Rtpc, float Value, int32 InterpolationMs);
    int32 SetSwitch(UOVAudioComponent* Component, const UAkSwitchValue* Switch);
    // The same by the group's and the value's ids.
    int32 SetSwitch(UOVAudioComponent* Component, AkSwitchGroupID Group, AkSwitchStateID Value);
    static bool IsAnySoundPlaying(const FTrackedAudioComponent& Entry) { return FOVVoiceRules::IsAnySoundPlaying(Entry); }

    // --- listener and room ---
    // The persistent listener for a global component, else the game listener's game object; −1 without a listener.
    int64 GetListenerGameObject(const UOVAudioComponent& Component) const;
    AkGameObjectID GetPersistentListenerID() const { return PersistentListenerID; }
    AOVAudioListener* GetGameListener() const;
    void SetGameListener(AOVAudioListener* Listener);
    uint32 ListenerRoomBus = 0;
    bool bListenerInRoom = false;
    uint32 AcousticLateReverbBus = 0;
    FVector GetListenerLocation() const { return ListenerLocation; }
    double GetWorldTime() const { return WorldTime; }
    AkRtpcID DopplerRtpcID = 0;

    // --- obstruction ---
    bool IsObstructionEnabled() const { return bObstructionEnabled; }
    // Sends 0 (or, switching on again, the current values) for every component with obstruction; a second call of
    // the same kind does nothing.
    void DisableObstructionOcclusion();
    void EnableObstructionOcclusion();

    // The end-of-frame update: listener, rooms, acoustics, the sound engine's callbacks, virtual timing, range
    // changes, positions, Doppler and obstruction.
    void OnEndFrame();
    // A game or play-in-editor world starts: the game listener and the acoustics are made when missing.
    void OnWorldStart(UWorld* World);

    // --- ambience ---
    // The global ambience masks under the listener with their weights, and the weight left to the default ambience;
    // the manager keeps the strongest of them, or the remaining weight when none above 0 is handed over.
    struct FAmbienceMask
    {
        const UObject* Mask = nullptr;
        float Weight = 0.0f;
    };
    void SetAmbienceMasks(std::span<const FAmbienceMask> Masks, float RemainingWeight);
    // The strongest mask handed over last (none: the default ambience holds) and its weight (or the remaining one).
    const UObject* GetDominantAmbienceMask() const { return DominantAmbienceMask.Get(); }
    float GetDominantAmbienceWeight() const { return DominantAmbienceWeight; }

    // The voice-over emitter told to speak before its line is posted.
    void SetSpeakingComponent(UOVAudioComponent* Component) { SpeakingComponent = Component; }
    UOVAudioComponent* GetSpeakingComponent() const { return SpeakingComponent.Get(); }

private:
    struct FCollectedCallback
    {
        FAkCallback Callback;
        AkCallbackType Type = AK_EndOfEvent;
        AkDurationCallbackInfo Info;
    };
    FTrackedAudioComponent* FindEntryByPlayingID(int32 PlayingID, AkGameObjectID* OutObject = nullptr);
    // The entry a stop, pause or resume names: the component's, or (without a live component) the playing id's.
    FTrackedAudioComponent* FindEntryFor(UOVAudioComponent* Component, int32 PlayingID, AkGameObjectID& OutObject);
    AkGameObjectID SoundEngineObject(const UOVAudioComponent& Component) const;
    // Posts one tracked event in the sound engine; false when refused.
    bool PostTracked(const UOVAudioComponent& Component, int32 OwnID, FTrackedAudioEvent& Event);
    // The emitter's place: its several positions when it has them, else its transform.
    static void SendPosition(FAkAudioDevice& Device, AkGameObjectID Object, const FTrackedAudioComponent& Entry, const UOVAudioComponent& Component);
    void Virtualise(FTrackedAudioComponent& Entry);
    void Devirtualise(FTrackedAudioComponent& Entry);
    void StopEntry(FTrackedAudioComponent& Entry, AkGameObjectID Object, int32 FadeMs, int32 PlayingID);
    void PauseOrResume(UOVAudioComponent* Component, int32 TransitionMs, int32 PlayingID, bool bPause);
    void ProcessCallbackQueue();
    // One frame of an entry's sounds: virtual timing, the stale rule, paused time.
    void StepEvents(FTrackedAudioComponent& Entry, AkGameObjectID Object, float DeltaTime);
    void UpdateObstruction(FTrackedAudioComponent& Entry, AkGameObjectID Object, UOVAudioComponent& Component, float DeltaTime, UWorld& World);
    float OcclusionOf(const FTrackedAudioComponent& Entry, const UOVAudioComponent& Component) const;
    void SendObstruction(AkGameObjectID Object, float Obstruction, float Occlusion) const;
    void OnTraceDone(const FTraceHandle& Handle, FTraceDatum& Data);
    void DestroyAutomatically(FTrackedAudioComponent& Entry);
    void DestroyPending();
    void CallCollected();
    static void OnSoundEngineCallback(AkCallbackType Type, AkCallbackInfo* Info);

    std::atomic<int32> NextPlayingID{0};
    std::unordered_map<AkPlayingID, int32> WwiseToOwn;
    AkGameObjectID PersistentListenerID = AK_INVALID_GAME_OBJECT;
    bool bObstructionEnabled = true;
    FVector ListenerLocation;
    double WorldTime = 0.0;
    // What the trace-done handler looks up: the trace's handle and the game object of its entry, under its lock.
    std::mutex TraceHandleLock;
    std::vector<std::pair<uint64, AkGameObjectID>> TraceHandles;
    FTraceDelegate TraceDone;
    FDelegateHandle EndFrameHandle;
    FDelegateHandle WorldStartHandle;
    TWeakObjectPtr<UOVAudioComponent> SpeakingComponent;
    TWeakObjectPtr<const UObject> DominantAmbienceMask;
    float DominantAmbienceWeight = 1.0f;
    // Kept between frames for their room: the steady frame allocates nothing.
    std::vector<FCollectedCallback> Collected;
    std::vector<FCollectedCallback> Calling;
    std::vector<std::pair<int32, AkGameObjectID>> EndedScratch;
    std::vector<TWeakObjectPtr<UOVAudioComponent>> PendingDestroy;
    std::vector<TWeakObjectPtr<UOVAudioComponent>> Destroying;
};

// The forms the game's audio uses most; each does nothing (0, or 2 for a result) without a voice manager.
int32 PostAudioEventOnComponent(UOVAudioComponent* Component, const UAkAudioEvent* Event);
int32 SetRtpcOnComponent(UOVAudioComponent* Component, UAkRtpc* Rtpc, float Value, int32 InterpolationMs = 0);
int32 SetSwitchOnComponent(UOVAudioComponent* Component, const UAkSwitchValue* Switch);
void StopAllOnComponent(UOVAudioComponent* Component, int32 FadeMs);
// On any emitter: a game audio component through the voice manager (its playing id), a plain emitter of the sound
// engine integration on its own (the sound engine's). Null does nothing (0).
int32 PostAudioEventOnEmitter(UAkComponent* Emitter, const UAkAudioEvent* Event);
void SetSwitchOnEmitter(UAkComponent* Emitter, FName Group, FName Value);
// On the emitter attached to the actor's root (a new one there, that goes once its sounds are done, when it has
// none); without an actor on the global audio component.
int32 PostAudioEventOnActor(const UAkAudioEvent* Event, AActor* Actor);
// The voice manager of the process (the Wwise-extensions subsystem's); null without one or while it shuts down.
UOVVoiceManager* GetOVVoiceManager();
