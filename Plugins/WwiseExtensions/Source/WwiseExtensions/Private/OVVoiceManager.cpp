/*
 * Keeps one entry per tracked emitter with its sounds, switches, RTPCs and triggers, and lets the
 * emitter exist at the sound engine only while it needs to. An emitter out of range turns virtual:
 * its sounds stop there but run on by the clock here, and are posted again at the right place when
 * it comes back. OnEndFrame drives it all: listener, queued callbacks, then each entry, and last
 * the game's callbacks and the pending destruction. The sound engine's thread touches the shared
 * callback queue alone, so the entries need no lock against it.
 */
#include "OVVoiceManager.h"
#include "Audio/AkAudioType.h"
#include "AudioCallbackQueue.h"
#include "Components/OVAudioComponent.h"
#include "Core/CoreDelegates.h"
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Framework/Engine.h"
#include "Framework/Pawn.h"
#include "Framework/PhysicalMaterial.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "OVAcoustics.h"
#include "OVAudioListener.h"
#include "GlobalAudioComponent.h"
#include "Object/ClassRegistration.h"
#include "WwiseExtensionsSettings.h"
#include "WwiseExtensionsSubsystem.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UOVVoiceManager, "WwiseExtensions")

namespace
{
// What the sound engine's thread hands over: one callback as it was told.
struct FOVCallbackRecord
{
    // Tells an end from a duration notice, the two types OnSoundEngineCallback lets through.
    AkCallbackType Type = AK_EndOfEvent;
    // Carried along as received. The game's cookie is read from the tracked event, as PostTracked
    // gives the sound engine none.
    void* Cookie = nullptr;
    AkGameObjectID GameObject = AK_INVALID_GAME_OBJECT;
    // The key into WwiseToOwn, which leads back to the manager's own playing id.
    AkPlayingID WwisePlayingID = AK_INVALID_PLAYING_ID;
    AkUniqueID EventID = 0;
    // Seconds, for a duration callback.
    double Duration = 0.0;
};

// The audio module's state shared with the sound engine's thread: its lock guards the callback queue's producer
// side; the rest is the game thread's.
struct FOVAudioModule
{
    std::mutex Lock;
    TAudioCallbackQueue<FOVCallbackRecord> Queue;
    // Starts as true, so GetOVVoiceManager gives null and callbacks are dropped until Startup has
    // finished.
    std::atomic<bool> bShuttingDown{true};
    // Patterns built from the settings at startup. Each entry copies one of the two lists, since
    // the trace handles and hits in it belong to that emitter.
    std::vector<FObstructionRayState> MultiRays;
    std::vector<FObstructionRayState> SingleRays;
};
// Built on first use and then shared by the game thread and the static callback, which has no
// manager object to go through.
FOVAudioModule& AudioModule()
{
    static FOVAudioModule Module;
    return Module;
}

const FName& ObstructionTraceTag()
{
    static const FName Tag("Obstruction");
    return Tag;
}

// Gives the pawn that obstruction traces ignore, so the player's own body does not muffle sounds;
// null where there is no world, controller or pawn.
APawn* PlayerPawnOf(const UWorld* World)
{
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    return Controller ? Controller->GetPawn() : nullptr;
}
} // namespace

UOVVoiceManager::~UOVVoiceManager() = default;

// The acquire pairs with the release stores in Startup and Shutdown: a thread that sees the flag
// change also sees what was written before it.
bool UOVVoiceManager::IsShuttingDown() const { return AudioModule().bShuttingDown.load(std::memory_order_acquire); }

// The way in for components and free functions. It hides a manager that is not yet started or
// already shut down, so one null test covers each case.
UOVVoiceManager* GetOVVoiceManager()
{
    const auto* Extensions = GEngine ? GEngine->GetEngineSubsystem<UWwiseExtensionsSubsystem>() : nullptr;
    UOVVoiceManager* Manager = Extensions ? Extensions->GetVoiceManager() : nullptr;
    return Manager && !Manager->IsShuttingDown() ? Manager : nullptr;
}

// --- life ---

void UOVVoiceManager::Startup()
{
    FOVAudioModule& Module = AudioModule();
    {
        // What a former manager left behind names objects that are gone.
        std::lock_guard Guard(Module.Lock);
        FOVCallbackRecord Stale;
        while (Module.Queue.Pop(Stale))
        {
        }
    }
    const auto* Settings = GetDefault<UWwiseExtensionsSettings>();
    SurfaceMaterialsMap.clear();
    for (const auto& [Material, Bus] : Settings->MaterialsMap)
    {
        SurfaceMaterialsMap[Material.LoadSynchronous()] = Bus.LoadSynchronous();
    }
    // Built anew from the settings, so a second startup does not add to the earlier lists.
    Module.MultiRays.clear();
    for (const FObstructionRayPreset& Preset : Settings->MultiObstructionRayPresets)
    {
        Module.MultiRays.push_back(FObstructionRayState{Preset.Weight, true, Preset.RayOffset, FTraceHandle()});
    }
    // The simple pattern is one ray with full weight and no offset from the emitter's centre.
    Module.SingleRays.assign(1, FObstructionRayState{1.0f, true, FVector(), FTraceHandle()});
    // A transition of no length would divide by zero: it jumps to its target at once instead.
    for (const auto& [Setting, Seconds] : {std::pair{"ObstructionTransitionTime", Settings->ObstructionTransitionTime},
                                           std::pair{"LateReverbTransitionTime", Settings->LateReverbTransitionTime}})
    {
        // Written as a negated comparison so that a setting that is not a number gets the warning
        // too.
        if (!(Seconds > 0.0f))
        {
            QS_LOG(LogCore, Warning, "UOVVoiceManager: %s is %f; its transitions jump to their target at once", Setting, double(Seconds));
        }
    }
    // Kept as a member because the asynchronous traces are given its address and call it later.
    TraceDone = FTraceDelegate::CreateUObject(this, &UOVVoiceManager::OnTraceDone);
    PersistentListenerID = UAkComponent::GameObjectIDOf(*this);
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        // Global components are heard through this object, so their sounds do not hang on the
        // game's listener actor.
        Device->RegisterGameObj(PersistentListenerID, "GlobalPersistentListener");
    }
    EndFrameHandle = FCoreDelegates::OnEndFrame().AddUObject(this, &UOVVoiceManager::OnEndFrame);
    WorldStartHandle = FWorldDelegates::OnWorldInitializedActors().AddUObject(this, &UOVVoiceManager::OnWorldStart);
    // Set last: from here the manager can be reached and callbacks are queued, so the state above
    // has to be ready.
    Module.bShuttingDown.store(false, std::memory_order_release);
}

// Destroys the tracked components, lets go of the engine's frame and world events, and last closes
// the module to callbacks.
void UOVVoiceManager::Shutdown()
{
    // Walked apart: a component's end of play would forget its entry while the walk runs.
    std::map<AkGameObjectID, FTrackedAudioComponent> Entries = std::move(TrackedAudioComponents);
    TrackedAudioComponents.clear();
    for (auto& [Object, Entry] : Entries)
    {
        if (UOVAudioComponent* Component = Entry.AudioComponent.Get())
        {
            // With the mark cleared, the component's EndPlay and BeginDestroy do not ask to be
            // untracked again.
            Component->SetTracked(false);
            Component->DestroyComponent();
        }
    }
    WwiseToOwn.clear();
    FCoreDelegates::OnEndFrame().Remove(EndFrameHandle);
    FWorldDelegates::OnWorldInitializedActors().Remove(WorldStartHandle);
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        Device->UnregisterGameObj(PersistentListenerID);
    }
    AudioModule().bShuttingDown.store(true, std::memory_order_release);
}

// --- entries ---

AkGameObjectID UOVVoiceManager::SoundEngineObject(const UOVAudioComponent& Component) const { return Component.GetAkGameObjectID(); }

// Gives the component's entry and makes one if needed. A new entry of a component that may be
// virtual is left to the end of frame, or to the first post in range; one that may not is
// registered here. The reference stays good while other entries are added, as map nodes do not
// move.
FTrackedAudioComponent& UOVVoiceManager::TrackComponent(UOVAudioComponent& Component)
{
    const auto [It, bAdded] = TrackedAudioComponents.try_emplace(SoundEngineObject(Component));
    FTrackedAudioComponent& Entry = It->second;
    // The id alone is not enough: an entry found under it may still name another component, and is
    // then filled from scratch.
    if (!bAdded && Entry.AudioComponent == &Component)
    {
        return Entry;
    }
    Entry = FTrackedAudioComponent();
    Entry.AudioComponent = &Component;
    Entry.EmitterTransform = Component.GetEmitterTransform();
    const FOVAudioModule& Module = AudioModule();
    Entry.ObstructionRays = Component.GetObstructionComplexity() == EObstructionComplexity::MultipleEmitterRays ? Module.MultiRays : Module.SingleRays;
    Component.SetTracked(true);
    // This entry is real from the start and is never judged by distance afterwards.
    if (!Component.CanBeVirtualisedNow())
    {
        Entry.bCanBeVirtualised = false;
        Entry.bVirtual = false;
        Component.RegisterWithSoundEngine();
    }
    return Entry;
}

// Finds the entry by game object id and then checks that it names this very component, so an entry
// left under the same id is not taken for it.
FTrackedAudioComponent* UOVVoiceManager::FindTrackedComponent(const UOVAudioComponent* Component)
{
    const auto It = Component ? TrackedAudioComponents.find(SoundEngineObject(*Component)) : TrackedAudioComponents.end();
    return It != TrackedAudioComponents.end() && It->second.AudioComponent == Component ? &It->second : nullptr;
}

const FTrackedAudioComponent* UOVVoiceManager::FindTrackedComponent(const UOVAudioComponent* Component) const
{
    // Shares the search above; this version hands the result out as const.
    return const_cast<UOVVoiceManager*>(this)->FindTrackedComponent(Component);
}

// Searches every entry. The manager's ids are not repeated per component, so the first match is
// the sound that was meant.
FTrackedAudioComponent* UOVVoiceManager::FindEntryByPlayingID(int32 PlayingID, AkGameObjectID* OutObject)
{
    for (auto& [Object, Entry] : TrackedAudioComponents)
    {
        if (Entry.Events.count(PlayingID) != 0)
        {
            if (OutObject)
            {
                *OutObject = Object;
            }
            return &Entry;
        }
    }
    return nullptr;
}

FTrackedAudioComponent* UOVVoiceManager::FindEntryFor(UOVAudioComponent* Component, int32 PlayingID, AkGameObjectID& OutObject)
{
    // Without a (live) component the playing id says whose sound it is.
    if ((!Component || Component->IsBeingDestroyed()) && PlayingID != 0)
    {
        return FindEntryByPlayingID(PlayingID, &OutObject);
    }
    // No component and no playing id name nothing, so the caller gets null and does nothing.
    if (!Component)
    {
        return nullptr;
    }
    OutObject = SoundEngineObject(*Component);
    return FindTrackedComponent(Component);
}

void UOVVoiceManager::UntrackComponent(UOVAudioComponent& Component)
{
    // Stops the sounds while the entry still holds their ids.
    StopSounds(&Component, 0, 0);
    if (FindTrackedComponent(&Component))
    {
        // The Wwise ids may stay in WwiseToOwn for now; ProcessCallbackQueue removes them when a
        // notice for the missing entry arrives.
        TrackedAudioComponents.erase(SoundEngineObject(Component));
    }
    Component.SetTracked(false);
}

void UOVVoiceManager::UpdateEntryTransform(UOVAudioComponent& Component)
{
    if (FTrackedAudioComponent* Entry = FindTrackedComponent(&Component))
    {
        Entry->EmitterTransform = Component.GetEmitterTransform();
        // Several moves in one frame lead to one position update, sent by OnEndFrame if the
        // emitter is real and playing.
        Entry->bPositionDirty = true;
    }
}

// A real emitter goes virtual when its component is released, so its game object is unregistered
// and its sounds stop there. A global one is passed over.
void UOVVoiceManager::ReleaseComponent(UOVAudioComponent& Component)
{
    if (FTrackedAudioComponent* Entry = FindTrackedComponent(&Component); Entry && !Entry->bVirtual && !Component.IsGlobal())
    {
        Virtualise(*Entry);
    }
}

// --- sounds ---

bool UOVVoiceManager::PostTracked(const UOVAudioComponent& Component, int32 OwnID, FTrackedAudioEvent& Event)
{
    // Posts one tracked sound at the sound engine and ties the two playing ids together. It serves
    // both a fresh post and a sound started again by Devirtualise; on false the caller removes the
    // event.
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    const UAkAudioEvent* Asset = Event.Event.Get();
    if (!Device || !Asset)
    {
        return false;
    }
    std::vector<AkExternalSourceInfo> Sources;
    if (Event.ExternalSource)
    {
        Sources.push_back(*Event.ExternalSource);
    }
    // The caller's cookie stays here, with its callback: cancelling the cookie's callbacks at the sound engine must
    // not keep the voice manager from hearing the end of the sound.
    const AkPlayingID WwiseID = Device->PostEventOnGameObject(Asset, SoundEngineObject(Component), Event.CallbackMask | AK_EndOfEvent | AK_Duration,
                                                              &UOVVoiceManager::OnSoundEngineCallback, nullptr, Sources, AkPlayingID(OwnID));
    if (WwiseID == AK_INVALID_PLAYING_ID)
    {
        return false;
    }
    // The link is kept both ways: the event knows its current Wwise id and the map leads from that
    // id back. ProcessCallbackQueue compares the two to discard notices of an earlier posting.
    Event.WwisePlayingID = WwiseID;
    WwiseToOwn[WwiseID] = OwnID;
    return true;
}

int32 UOVVoiceManager::PostEvent(UOVAudioComponent* Component, const UAkAudioEvent* Event, uint32 CallbackMask, FAkCallback Callback, void* Cookie,
                                 const AkExternalSourceInfo* ExternalSource)
{
    if (!Event || !Component || IsShuttingDown() || !FAkAudioDevice::Get())
    {
        return 0;
    }
    // Posting creates the entry if there is none, so a component needs no earlier registration.
    FTrackedAudioComponent& Entry = TrackComponent(*Component);
    const AkUniqueID EventID = Event->GetShortID();
    // On a virtual entry a finite event also replaces its earlier copy, so becoming real does not
    // start the same event several times at once.
    if (Event->IsInfinite || Entry.bVirtual)
    {
        // An infinite event never stacks on one component: the one playing gives way with a short fade.
        EndedScratch.clear();
        for (const auto& [OwnID, Tracked] : Entry.Events)
        {
            if (Tracked.EventID == EventID)
            {
                // Collected first because StopSounds erases from Entry.Events when the entry is
                // virtual, which would break a walk over the same map.
                EndedScratch.emplace_back(OwnID, 0);
            }
        }
        for (const auto& [OwnID, Unused] : EndedScratch)
        {
            // The 100 ms fade applies to a real entry; a virtual one just drops the event.
            StopSounds(Component, 100, OwnID);
        }
    }
    // The caller gets the manager's own id, not the Wwise one, because the sound receives a new
    // Wwise id each time it is posted again after being virtual.
    const int32 OwnID = ++NextPlayingID;
    FTrackedAudioEvent& Tracked = Entry.Events[OwnID];
    Tracked.EventID = EventID;
    Tracked.Event = Event;
    Tracked.StartTime = WorldTime;
    // The asset's longest duration serves until the sound engine reports the actual one.
    Tracked.Duration = Event->MaximumDuration;
    Tracked.MaxAttenuationRadius = Event->MaxAttenuationRadius;
    Tracked.bIsInfinite = Event->IsInfinite;
    Tracked.Callback = std::move(Callback);
    Tracked.CallbackMask = CallbackMask;
    Tracked.Cookie = Cookie;
    // A source whose cookie is 0 counts as none given. The copy is kept with the event, so it can
    // be passed again on a later posting.
    if (ExternalSource && ExternalSource->iExternalSrcCookie != 0)
    {
        Tracked.ExternalSource = *ExternalSource;
    }
    Entry.bMaxRadiusDirty = true;
    if (Entry.bVirtual)
    {
        // Range is judged with the new sound already in the entry, so its own attenuation radius
        // has a say.
        if (Entry.bCanBeVirtualised && FOVVoiceRules::IsOutOfRange(Entry, ListenerLocation))
        {
            // It plays only virtually: its time runs on until the listener comes near.
            Entry.bPostedWhileVirtual = true;
            return OwnID;
        }
        // Posts the entry's whole list of sounds, the new one included, so it is not posted
        // separately here.
        Devirtualise(Entry);
    }
    else if (PostTracked(*Component, OwnID, Tracked))
    {
        Entry.bHasPlayed = true;
    }
    else
    {
        // A sound the engine refused leaves no event behind that would wait for an end.
        Entry.Events.erase(OwnID);
    }
    // Looked up afresh because Devirtualise or the branch above may have erased the event. From
    // this time on the manager waits for the sound engine's answer, and StepEvents drops the event
    // if none comes.
    if (const auto It = Entry.Events.find(OwnID); It != Entry.Events.end())
    {
        It->second.PendingSince = WorldTime;
    }
    return OwnID;
}

// Stops one sound, or with id 0 the whole entry. Virtual sounds are erased on the spot. Real ones
// are only marked and stay listed until their end comes back through the callback queue, so a fade
// can play out.
void UOVVoiceManager::StopEntry(FTrackedAudioComponent& Entry, AkGameObjectID Object, int32 FadeMs, int32 PlayingID)
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (PlayingID != 0)
    {
        const auto It = Entry.Events.find(PlayingID);
        if (It == Entry.Events.end())
        {
            return;
        }
        if (Entry.bVirtual)
        {
            // The sound engine knows nothing of this sound, so no end notice would ever remove it.
            Entry.Events.erase(It);
            Entry.bMaxRadiusDirty = true;
            return;
        }
        // Restarts the wait for an answer: should the end notice fail to come, the sound goes
        // stale from here.
        It->second.PendingSince = WorldTime;
        It->second.bStopping = true;
        if (Device && It->second.WwisePlayingID != AK_INVALID_PLAYING_ID)
        {
            Device->ExecuteActionOnPlayingID(AkActionOnEventType::Stop, It->second.WwisePlayingID, FadeMs, AkCurveInterpolation::Linear);
        }
        return;
    }
    if (Entry.bVirtual)
    {
        Entry.Events.clear();
        Entry.bMaxRadiusDirty = true;
        return;
    }
    // The same two marks as for a single sound, set on the whole list before the stop actions go
    // out.
    for (auto& [OwnID, Event] : Entry.Events)
    {
        Event.PendingSince = WorldTime;
        Event.bStopping = true;
    }
    for (const auto& [OwnID, Event] : Entry.Events)
    {
        if (Device)
        {
            Device->ExecuteActionOnEvent(Event.EventID, AkActionOnEventType::Stop, Object, FadeMs, AkCurveInterpolation::Linear);
        }
    }
}

// Does nothing for an untracked component or one with nothing playing, which lets the teardown
// steps call it without asking first.
void UOVVoiceManager::StopSounds(UOVAudioComponent* Component, int32 FadeMs, int32 PlayingID)
{
    AkGameObjectID Object = AK_INVALID_GAME_OBJECT;
    FTrackedAudioComponent* Entry = FindEntryFor(Component, PlayingID, Object);
    if (Entry && FOVVoiceRules::IsAnySoundPlaying(*Entry))
    {
        StopEntry(*Entry, Object, FadeMs, PlayingID);
    }
}

namespace
{
// Pauses (bPause) or resumes one event: only the first pause and the last resume reach the sound engine, and only
// while the component is real.
void PauseOrResumeEvent(FTrackedAudioEvent& Event, bool bPause, bool bReal, AkGameObjectID Object, int32 TransitionMs)
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    const auto Send = [&](AkActionOnEventType Action) {
        if (Device && bReal)
        {
            // Names the event, the object and the playing id together, so that another posting of
            // the same event on the object is left alone.
            Device->ExecuteActionOnEvent(Event.EventID, Action, Object, TransitionMs, AkCurveInterpolation::Linear, Event.WwisePlayingID);
        }
    };
    if (bPause)
    {
        // Two pauses and two resumes send two actions: the count goes 0 to 1 and pauses, to 2 and
        // back to 1 in silence, then to 0 and resumes.
        if (Event.PauseCount == 0)
        {
            Send(AkActionOnEventType::Pause);
        }
        // Counted for virtual sounds as well, since StepEvents holds a sound's clock while the
        // count is above zero.
        ++Event.PauseCount;
        return;
    }
    // A resume without a pause is ignored; otherwise the count would turn negative and the next
    // pause would go wrong.
    if (Event.PauseCount == 0)
    {
        return;
    }
    if (--Event.PauseCount == 0)
    {
        Send(AkActionOnEventType::Resume);
    }
}

} // namespace

// Walks the entry's sounds and applies the change to the one named, or to each of them when the id
// is 0.
void UOVVoiceManager::PauseOrResume(UOVAudioComponent* Component, int32 TransitionMs, int32 PlayingID, bool bPause)
{
    AkGameObjectID Object = AK_INVALID_GAME_OBJECT;
    FTrackedAudioComponent* Entry = FindEntryFor(Component, PlayingID, Object);
    if (!Entry)
    {
        return;
    }
    for (auto& [OwnID, Event] : Entry->Events)
    {
        if (PlayingID == 0 || PlayingID == OwnID)
        {
            PauseOrResumeEvent(Event, bPause, !Entry->bVirtual, Object, TransitionMs);
        }
    }
}

void UOVVoiceManager::PauseSounds(UOVAudioComponent* Component, int32 TransitionMs, int32 PlayingID)
{
    PauseOrResume(Component, TransitionMs, PlayingID, true);
}

void UOVVoiceManager::ResumeSounds(UOVAudioComponent* Component, int32 TransitionMs, int32 PlayingID)
{
    PauseOrResume(Component, TransitionMs, PlayingID, false);
}

// Moves a sound to a fraction of its length, both on the manager's clock and, if the emitter is
// real, at the sound engine. A virtual sound takes the new place when it is posted again.
void UOVVoiceManager::SeekSound(UOVAudioComponent* Component, int32 PlayingID, float Fraction)
{
    FTrackedAudioComponent* Entry = FindTrackedComponent(Component);
    // With no entry the iterator is a blank one; the test below checks the entry first, so it is
    // never compared with a map.
    const auto It = Entry ? Entry->Events.find(PlayingID) : std::map<int32, FTrackedAudioEvent>::iterator();
    if (!Entry || It == Entry->Events.end())
    {
        return;
    }
    FTrackedAudioEvent& Event = It->second;
    if (Event.Duration != 0.0)
    {
        // The start is moved back so that the elapsed time fits the fraction: at time 100, seeking
        // to 0.25 of 8 s sets the start to 98.
        Event.StartTime = WorldTime - double(Fraction) * Event.Duration;
    }
    else
    {
        // With no known length the fraction cannot be turned into seconds. It is kept with the
        // time of the request, and ProcessCallbackQueue applies it when the duration arrives.
        Event.bPendingSeek = true;
        Event.PendingSeekFraction = Fraction;
        Event.PendingSeekTime = WorldTime;
    }
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (Device && !Entry->bVirtual)
    {
        Device->SeekOnEvent(Event.EventID, SoundEngineObject(*Component), Fraction, false, Event.WwisePlayingID);
    }
}

// Keeps the value in the entry and sends it if the emitter is real. For a virtual one Devirtualise
// sends it later, at once and without the interpolation asked for here.
int32 UOVVoiceManager::SetRtpc(UOVAudioComponent* Component, UAkRtpc* Rtpc, float Value, int32 InterpolationMs)
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (!Device || IsShuttingDown() || !Component || !Rtpc)
    {
        return AK_Fail;
    }
    const AkRtpcID ID = Rtpc->GetShortID();
    // No game object means the RTPC is set for the sound engine as a whole, as fits a global
    // component.
    const AkGameObjectID Object = Component->IsGlobal() ? AK_INVALID_GAME_OBJECT : SoundEngineObject(*Component);
    if (!std::isfinite(Value))
    {
        // Refused (with the sound engine's warning) and not kept: becoming real never sends it.
        return Device->SetRTPCValue(ID, Value, Object, InterpolationMs);
    }
    FTrackedAudioComponent& Entry = TrackComponent(*Component);
    // Compared with the last value kept, not the last one asked for, so slow drift still gets
    // through: from 0.5, a step to 0.5005 is dropped, but 0.5012 is then sent.
    if (const auto It = Entry.Rtpcs.find(ID); It != Entry.Rtpcs.end() && std::abs(It->second - Value) <= 0.001f)
    {
        return AK_Success;
    }
    Entry.Rtpcs[ID] = Value;
    if (Entry.bVirtual)
    {
        return AK_Success;
    }
    return Device->SetRTPCValue(ID, Value, Object, InterpolationMs, AkCurveInterpolation::Linear, false);
}

int32 UOVVoiceManager::SetSwitch(UOVAudioComponent* Component, const UAkSwitchValue* Switch)
{
    return Switch ? SetSwitch(Component, Switch->GetGroupShortID(), Switch->GetValueShortID()) : AK_Fail;
}

// Holds one value per switch group; the newest replaces the one before. As with RTPCs, a virtual
// emitter just remembers it until Devirtualise.
int32 UOVVoiceManager::SetSwitch(UOVAudioComponent* Component, AkSwitchGroupID Group, AkSwitchStateID Value)
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (!Device || IsShuttingDown() || !Component)
    {
        return AK_Fail;
    }
    FTrackedAudioComponent& Entry = TrackComponent(*Component);
    // Setting the value already held is answered as a success without a call to the sound engine.
    if (const auto It = Entry.Switches.find(Group); It != Entry.Switches.end() && It->second == Value)
    {
        return AK_Success;
    }
    Entry.Switches[Group] = Value;
    if (Entry.bVirtual)
    {
        return AK_Success;
    }
    return Device->SetSwitch(Group, Value, Component->IsGlobal() ? AK_INVALID_GAME_OBJECT : SoundEngineObject(*Component));
}

// --- virtual and real ---

void UOVVoiceManager::Virtualise(FTrackedAudioComponent& Entry)
{
    // Takes the emitter away from the sound engine but keeps its events, switches and RTPCs here.
    // While this flag is set, ProcessCallbackQueue passes over the entry's notices, so the stops
    // below do not end the events.
    Entry.bVirtual = true;
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    for (auto& [OwnID, Event] : Entry.Events)
    {
        if (Event.WwisePlayingID == AK_INVALID_PLAYING_ID)
        {
            continue;
        }
        if (Device)
        {
            Device->ExecuteActionOnPlayingID(AkActionOnEventType::Stop, Event.WwisePlayingID, 0, AkCurveInterpolation::Linear);
        }
        // Without the link, an end notice that arrives after the emitter is real again cannot
        // remove the event, which by then plays under a new id.
        WwiseToOwn.erase(Event.WwisePlayingID);
        Event.WwisePlayingID = AK_INVALID_PLAYING_ID;
    }
    if (UOVAudioComponent* Component = Entry.AudioComponent.Get())
    {
        // Comes after the stops, which still need their sounds at the sound engine.
        Component->UnregisterGameObject();
        // The listener may change while the emitter is virtual, so it is looked up again at the
        // next registration.
        Component->ForgetListenerGameObject();
    }
}

void UOVVoiceManager::SendPosition(FAkAudioDevice& Device, AkGameObjectID Object, const FTrackedAudioComponent& Entry, const UOVAudioComponent& Component)
{
    const std::vector<FTransform>& Positions = Component.GetMultiplePositions();
    if (Positions.empty())
    {
        Device.SetPosition(Object, Entry.EmitterTransform);
    }
    else
    {
        Device.SetMultiplePositions(Object, Positions.data(), uint32(Positions.size()));
    }
}

// Keeps the ambience mask with the largest positive weight. Of weights 0.2, 0.5 and 0.5 the second
// wins, as a tie does not replace the earlier one. If none is above zero there is no mask, and the
// remaining weight is kept instead.
void UOVVoiceManager::SetAmbienceMasks(std::span<const FAmbienceMask> Masks, float RemainingWeight)
{
    const FAmbienceMask* Strongest = nullptr;
    for (const FAmbienceMask& Mask : Masks)
    {
        if (Mask.Weight > 0.0f && (!Strongest || Mask.Weight > Strongest->Weight))
        {
            Strongest = &Mask;
        }
    }
    DominantAmbienceMask = Strongest ? Strongest->Mask : nullptr;
    DominantAmbienceWeight = Strongest ? Strongest->Weight : RemainingWeight;
}

// Brings a virtual emitter back to the sound engine. Registration, position, scaling, switches,
// RTPCs and triggers come before the sounds, so that each sound starts with the state it would
// have had.
void UOVVoiceManager::Devirtualise(FTrackedAudioComponent& Entry)
{
    UOVAudioComponent* Component = Entry.AudioComponent.Get();
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    // The entry stays virtual, so the end of frame can try again while it is in range.
    if (!Component || !Device)
    {
        return;
    }
    Component->RegisterWithSoundEngine();
    const AkGameObjectID Object = SoundEngineObject(*Component);
    SendPosition(*Device, Object, Entry, *Component);
    Device->SetScalingFactor(Object, float(Entry.AttenuationScaling));
    for (const auto& [Group, Value] : Entry.Switches)
    {
        Device->SetSwitch(Group, Value, Object);
    }
    for (const auto& [Parameter, Value] : Entry.Rtpcs)
    {
        Device->SetRTPCValue(Parameter, Value, Object, 0, AkCurveInterpolation::Linear);
    }
    for (const AkTriggerID Trigger : Entry.Triggers)
    {
        Device->PostTrigger(Trigger, Object);
    }
    for (auto It = Entry.Events.begin(); It != Entry.Events.end();)
    {
        FTrackedAudioEvent& Event = It->second;
        if (!PostTracked(*Component, It->first, Event))
        {
            // A sound that cannot be posted is dropped without calling its callback; the others
            // still start.
            It = Entry.Events.erase(It);
            Entry.bMaxRadiusDirty = true;
            continue;
        }
        // Where it would be had it played all along.
        if (const double Progress = FOVVoiceRules::Progress(Event, WorldTime); Progress > 0.0 && Event.Duration > 0.0)
        {
            Device->SeekOnEvent(Event.EventID, Object, float(std::min(Progress, 1.0)), false, Event.WwisePlayingID);
        }
        Entry.bHasPlayed = true;
        ++It;
    }
    // Until a first trace answers, UpdateObstruction leaves the value set below as it is.
    Entry.bAwaitingFirstTraceResults = true;
    Entry.ObstructionTimer = Component->GetOcclusionRefreshInterval();
    Entry.bVirtual = false;
    const AOVAudioListener* Listener = GetGameListener();
    UWorld* World = Component->GetWorld();
    // One immediate trace gives the sound its obstruction from the outset. The value and its
    // target are set together, so there is no fade from open to blocked just after the sound
    // starts.
    if (bObstructionEnabled && Component->IsObstructionEnabled() && Component->GetOcclusionRefreshInterval() > 0.0f && World && Listener)
    {
        FHitResult Hit;
        FCollisionQueryParams Params(ObstructionTraceTag(), false, PlayerPawnOf(World));
        const bool bHit = World->LineTraceSingleByChannel(Hit, Entry.EmitterTransform.GetLocation(), ListenerLocation, Component->OcclusionCollisionChannel, Params);
        Entry.ObstructionTarget = Entry.ObstructionValue = bHit ? 1.0f : 0.0f;
        SendObstruction(Object, Entry.ObstructionValue, OcclusionOf(Entry, *Component));
    }
}

// --- listener ---

AOVAudioListener* UOVVoiceManager::GetGameListener() const { return GameListener.Listener.Get(); }

void UOVVoiceManager::SetGameListener(AOVAudioListener* Listener) { GameListener.Listener = Listener; }

// A global component is heard by the persistent listener, others by the game's listener. -1 says
// there is none yet, and the component asks again later.
int64 UOVVoiceManager::GetListenerGameObject(const UOVAudioComponent& Component) const
{
    if (Component.IsGlobal())
    {
        return int64(PersistentListenerID);
    }
    const AOVAudioListener* Listener = GetGameListener();
    return Listener && Listener->ListenerComponent ? int64(Listener->ListenerComponent->GetAkGameObjectID()) : -1;
}

void UOVVoiceManager::OnWorldStart(UWorld* World)
{
    // Editor and preview worlds get no listener actor; only a running game or play in the editor
    // does.
    if (!World || IsShuttingDown() || !(World->WorldType == EWorldType::Game || World->WorldType == EWorldType::PIE))
    {
        return;
    }
    const AOVAudioListener* Listener = GetGameListener();
    // A listener that is still alive is kept, so a further world start does not spawn a second
    // one.
    if (!Listener || Listener->IsActorBeingDestroyed())
    {
        FActorSpawnParameters Params;
        Params.Name = FName("OVAudioListener");
        SetGameListener(World->SpawnActor<AOVAudioListener>(nullptr, FTransform(), Params));
        if (!OVAcoustics.IsValid())
        {
            OVAcoustics = NewObject<UOVAcoustics>(GetTransientPackage());
        }
    }
    const auto* Settings = GetDefault<UWwiseExtensionsSettings>();
    if (const UAkRtpc* Doppler = Settings->DopplerRtpc.LoadSynchronous())
    {
        // OnEndFrame sends no Doppler value while this id is 0.
        DopplerRtpcID = Doppler->GetShortID();
    }
}

// --- obstruction ---

float UOVVoiceManager::OcclusionOf(const FTrackedAudioComponent& Entry, const UOVAudioComponent& Component) const
{
    // Measured to the listener's location as last updated at the end of frame, the same point the
    // range check uses.
    const double Distance = FVector::Dist(Entry.EmitterTransform.GetLocation(), ListenerLocation);
    return FOVVoiceRules::Occlusion(ListenerRoomBus, Component.GetRoomBus(), Entry.ObstructionValue, Distance,
                                    GetDefault<UWwiseExtensionsSettings>()->OutdoorOcclusionMaxDistance);
}

void UOVVoiceManager::SendObstruction(AkGameObjectID Object, float Obstruction, float Occlusion) const
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    const AOVAudioListener* Listener = GetGameListener();
    // The values belong to a pair of emitter and listener, so without a listener there is nothing
    // to send.
    if (Device && Listener && Listener->ListenerComponent)
    {
        Device->SetObjectObstructionAndOcclusion(Object, Listener->ListenerComponent->GetAkGameObjectID(), Obstruction, Occlusion);
    }
}

// Sends zeros for the emitters that were being traced and stops further updates. The values stay
// in the entries, which lets EnableObstructionOcclusion restore the sound without waiting for new
// traces.
void UOVVoiceManager::DisableObstructionOcclusion()
{
    if (!bObstructionEnabled || !FAkAudioDevice::Get())
    {
        return;
    }
    for (const auto& [Object, Entry] : TrackedAudioComponents)
    {
        const UOVAudioComponent* Component = Entry.AudioComponent.Get();
        if (Component && Component->IsObstructionEnabled() && Component->GetOcclusionRefreshInterval() > 0.0f)
        {
            SendObstruction(Object, 0.0f, 0.0f);
        }
    }
    bObstructionEnabled = false;
}

void UOVVoiceManager::EnableObstructionOcclusion()
{
    if (bObstructionEnabled || !FAkAudioDevice::Get())
    {
        return;
    }
    for (const auto& [Object, Entry] : TrackedAudioComponents)
    {
        const UOVAudioComponent* Component = Entry.AudioComponent.Get();
        // The same conditions as when switching off, so the emitters that were cleared are the
        // ones set again.
        if (Component && Component->IsObstructionEnabled() && Component->GetOcclusionRefreshInterval() > 0.0f)
        {
            SendObstruction(Object, Entry.ObstructionValue, OcclusionOf(Entry, *Component));
        }
    }
    bObstructionEnabled = true;
}

// Takes the answer of one asynchronous trace: the handle leads to the emitter, the user data to
// the ray. Answers that no longer fit a tracked entry are dropped.
void UOVVoiceManager::OnTraceDone(const FTraceHandle& Handle, FTraceDatum& Data)
{
    AkGameObjectID Object = AK_INVALID_GAME_OBJECT;
    {
        // The lock covers only the handle list, which UpdateObstruction adds to; it is released
        // before the entry is touched.
        std::lock_guard Guard(TraceHandleLock);
        const auto It = std::find_if(TraceHandles.begin(), TraceHandles.end(), [&Handle](const auto& Pair) { return Pair.first == Handle.Data; });
        if (It == TraceHandles.end())
        {
            return;
        }
        Object = It->second;
        *It = TraceHandles.back();
        // The last pair has taken the place of the one found. The order of the list carries no
        // meaning, so nothing else needs to move.
        TraceHandles.pop_back();
    }
    const auto Entry = TrackedAudioComponents.find(Object);
    // The entry may have gone, or have been filled again with fewer rays, while the trace was
    // under way.
    if (Entry == TrackedAudioComponents.end() || Data.UserData >= Entry->second.ObstructionRays.size())
    {
        return;
    }
    FObstructionRayState& Ray = Entry->second.ObstructionRays[Data.UserData];
    // A newer trace of the same ray has replaced the handle, so this older answer must not
    // overwrite it.
    if (!(Ray.TraceHandle == Handle))
    {
        return;
    }
    Ray.bHit = std::any_of(Data.OutHits.begin(), Data.OutHits.end(), [](const FHitResult& Hit) { return Hit.bBlockingHit; });
    Ray.TraceHandle.Invalidate();
    // The first answer of any ray is enough to let smoothing begin.
    Entry->second.bAwaitingFirstTraceResults = false;
}

// Starts new traces when the interval is up and, every frame, moves the obstruction towards what
// the last answers say. The rays run from around the emitter to the listener.
void UOVVoiceManager::UpdateObstruction(FTrackedAudioComponent& Entry, AkGameObjectID Object, UOVAudioComponent& Component, float DeltaTime, UWorld& World)
{
    const float Interval = Component.GetOcclusionRefreshInterval();
    Entry.ObstructionTimer -= DeltaTime;
    if (Entry.ObstructionTimer <= 0.0f)
    {
        // The interval has to be above zero or this loop would not end; OnEndFrame tests that
        // before it calls. A long frame skips the missed rounds and traces once.
        while (Entry.ObstructionTimer <= 0.0f)
        {
            Entry.ObstructionTimer += Interval;
        }
        const FVector Emitter = Entry.EmitterTransform.GetLocation();
        const FVector Direction = (Emitter - ListenerLocation).GetSafeNormal();
        // Across and Above span the plane that faces the listener, so the ray offsets spread the
        // starting points around the line of sight wherever the listener stands.
        const FVector Across = Direction.Cross(FVector::UpVector()).GetSafeNormal();
        const FVector Above = Across.Cross(Direction);
        const FCollisionQueryParams Params(ObstructionTraceTag(), false, PlayerPawnOf(&World));
        for (size_t Index = 0; Index < Entry.ObstructionRays.size(); ++Index)
        {
            FObstructionRayState& Ray = Entry.ObstructionRays[Index];
            // An offset of (50, 0) starts the ray 50 units to the side of the emitter, and (0, 50)
            // the same distance above the line of sight.
            const FVector Start = Emitter + Across * Ray.RayOffset.X + Above * Ray.RayOffset.Y;
            // The ray's index travels as user data, and the handle kept here tells its answer from
            // that of a later round.
            Ray.TraceHandle = World.AsyncLineTraceByChannel(EAsyncTraceType::Single, Start, ListenerLocation, Component.OcclusionCollisionChannel, Params,
                                                            FCollisionResponseParams(), &TraceDone, uint32(Index));
            std::lock_guard Guard(TraceHandleLock);
            TraceHandles.emplace_back(Ray.TraceHandle.Data, Object);
        }
    }
    if (Entry.bAwaitingFirstTraceResults)
    {
        return;
    }
    Entry.ObstructionTarget = FOVVoiceRules::ObstructionOfRays(Entry.ObstructionRays);
    // Once the target is reached nothing is sent, so a steady emitter costs no calls; this also
    // means a change in occlusion alone waits for the obstruction to move.
    if (Entry.ObstructionTarget == Entry.ObstructionValue)
    {
        return;
    }
    Entry.ObstructionValue = FOVVoiceRules::SmoothObstruction(Entry.ObstructionValue, Entry.ObstructionTarget, DeltaTime,
                                                              GetDefault<UWwiseExtensionsSettings>()->ObstructionTransitionTime);
    SendObstruction(Object, Entry.ObstructionValue, OcclusionOf(Entry, Component));
}

// --- the sound engine's callbacks ---

void UOVVoiceManager::OnSoundEngineCallback(AkCallbackType Type, AkCallbackInfo* Info)
{
    // Runs on the sound engine's thread and only copies what it was told into the queue. The
    // entries belong to the game thread, which reads the queue in ProcessCallbackQueue.
    FOVAudioModule& Module = AudioModule();
    if ((Type != AK_EndOfEvent && Type != AK_Duration) || !Info || Module.bShuttingDown.load(std::memory_order_acquire))
    {
        return;
    }
    // The types let through both carry event information, so this cast holds for either; the
    // duration is read in its own branch.
    const auto* Event = static_cast<const AkEventCallbackInfo*>(Info);
    FOVCallbackRecord Record{Type, Event->pCookie, Event->gameObjID, Event->playingID, Event->eventID, 0.0};
    if (Type == AK_Duration)
    {
        // Milliseconds become seconds, the unit of the manager's clock: 2500 is kept as 2.5.
        Record.Duration = double(static_cast<const AkDurationCallbackInfo*>(Info)->fEstimatedDuration) * 0.001;
    }
    // Taken for the push alone, so that callbacks arriving together are queued one after the
    // other.
    std::lock_guard Guard(Module.Lock);
    Module.Queue.Push(Record);
}

// Turns the queued notices into changes of the entries, on the game thread. The game's callbacks
// are collected here and called by CallCollected once the entries have been walked.
void UOVVoiceManager::ProcessCallbackQueue()
{
    FOVAudioModule& Module = AudioModule();
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    FOVCallbackRecord Record;
    while (Module.Queue.Pop(Record))
    {
        const auto Entry = TrackedAudioComponents.find(Record.GameObject);
        const auto Mapped = WwiseToOwn.find(Record.WwisePlayingID);
        if (Entry == TrackedAudioComponents.end())
        {
            if (Mapped != WwiseToOwn.end())
            {
                // The emitter is no longer tracked, so the link is the last thing left of the
                // sound.
                WwiseToOwn.erase(Mapped);
            }
            continue;
        }
        // A virtual entry's sounds were stopped on purpose, and an unknown Wwise id belongs to a
        // posting already given up. Neither says anything about the sounds as they stand.
        if (Entry->second.bVirtual || Mapped == WwiseToOwn.end())
        {
            continue;
        }
        const int32 OwnID = Mapped->second;
        const auto Found = Entry->second.Events.find(OwnID);
        if (Found == Entry->second.Events.end() || Found->second.WwisePlayingID != Record.WwisePlayingID)
        {
            continue;
        }
        FTrackedAudioEvent& Event = Found->second;
        // A type is passed on only if the caller asked for it, and once per sound: one posted
        // again after being virtual reports its duration anew, and DeliveredMask holds that second
        // notice back.
        if (Event.Callback && (Event.CallbackMask & Record.Type) && !(Event.DeliveredMask & Record.Type))
        {
            FCollectedCallback& Collect = Collected.emplace_back();
            Collect.Type = Record.Type;
            Collect.Info.pCookie = Event.Cookie;
            Collect.Info.gameObjID = Record.GameObject;
            // The game sees the manager's own id, the one PostEvent returned, and not the Wwise
            // id.
            Collect.Info.playingID = AkPlayingID(OwnID);
            Collect.Info.eventID = Record.EventID;
            // Back to milliseconds, the unit in which the sound engine's callbacks give durations.
            Collect.Info.fDuration = Collect.Info.fEstimatedDuration = float(Record.Duration * 1000.0);
            Event.DeliveredMask |= Record.Type;
            // Everything asked for has been delivered, so the function can be moved out. Otherwise
            // a copy goes out and the event keeps its own for the notices still due.
            if (Event.DeliveredMask == Event.CallbackMask)
            {
                Collect.Callback = std::move(Event.Callback);
                Event.Callback = nullptr;
            }
            else
            {
                Collect.Callback = Event.Callback;
            }
        }
        // The event is erased only after its callback was collected; Event and Found must not be
        // used past this point.
        if (Record.Type == AK_EndOfEvent)
        {
            WwiseToOwn.erase(Mapped);
            Entry->second.Events.erase(Found);
            Entry->second.bMaxRadiusDirty = true;
            continue;
        }
        const double DurationBefore = Event.Duration;
        // The sound engine has answered, so the wait that began with the post is over.
        Event.PendingSince = 0.0;
        Event.Duration = Record.Duration;
        if (Event.bPendingSeek)
        {
            Event.bPendingSeek = false;
            // Applies a seek asked for before the length was known: a seek to 0.5 at time 40 in a
            // sound of 10 s puts the start at 35.
            Event.StartTime = Event.PendingSeekTime - double(Event.PendingSeekFraction) * Event.Duration;
        }
        // Devirtualise seeks only when a length is known, so a sound posted while virtual without
        // one is caught up here. Posted at 20, with a length of 12 s reported at 23, it jumps to
        // 0.25.
        if (Entry->second.bPostedWhileVirtual && DurationBefore == 0.0 && Event.Duration > 0.0 && Device)
        {
            Device->SeekOnEvent(Event.EventID, Entry->first, float(std::clamp((WorldTime - Event.StartTime) / Event.Duration, 0.0, 1.0)), false,
                                Event.WwisePlayingID);
        }
    }
}

void UOVVoiceManager::DestroyAutomatically(FTrackedAudioComponent& Entry)
{
    UOVAudioComponent* Component = Entry.AudioComponent.Get();
    // The component must have played at the sound engine and have nothing left in its list, so one
    // that was just created is not destroyed before its first sound. The last flag queues it once
    // only.
    if (!Component || !Component->bAutoDestroy || !Entry.bHasPlayed || !Entry.Events.empty() || Entry.bDestroyedAutomatically)
    {
        return;
    }
    Entry.bDestroyedAutomatically = true;
    // Destroyed once the entries are walked: its end of play forgets its entry.
    PendingDestroy.emplace_back(Component);
}

void UOVVoiceManager::DestroyPending()
{
    // Destroying a component can reach back into the manager. Anything added meanwhile goes to the
    // other list and waits for the next round.
    std::swap(PendingDestroy, Destroying);
    for (const TWeakObjectPtr<UOVAudioComponent>& Weak : Destroying)
    {
        UOVAudioComponent* Component = Weak.Get();
        // The pointer is weak because an earlier destruction in this walk may have taken the
        // component with it, for example through a shared owner.
        if (!Component)
        {
            continue;
        }
        if (AActor* Owner = Component->bAutoDestroyOwner ? Component->GetOwner() : nullptr)
        {
            Owner->Destroy();
        }
        else
        {
            Component->DestroyComponent();
        }
    }
    Destroying.clear();
}

void UOVVoiceManager::StepEvents(FTrackedAudioComponent& Entry, AkGameObjectID Object, float DeltaTime)
{
    // A virtual entry's sounds end on their own time; a real entry's that the sound engine never answered go after
    // 5 s. Then a paused sound's start moves on by the frame, so that its elapsed time holds.
    const bool bTimedVirtually = Entry.bVirtual && Entry.bCanBeVirtualised;
    for (auto It = Entry.Events.begin(); It != Entry.Events.end();)
    {
        FTrackedAudioEvent& Event = It->second;
        // A virtual entry that may not be virtual, as ReleaseComponent can leave one, gets neither
        // test: its sounds stay as they are.
        const bool bEnded = bTimedVirtually ? FOVVoiceRules::HasVirtualEventEnded(Event, WorldTime) : !Entry.bVirtual && FOVVoiceRules::IsStale(Event, WorldTime);
        if (!bEnded)
        {
            if (Event.PauseCount > 0)
            {
                Event.StartTime += DeltaTime;
            }
            ++It;
            continue;
        }
        if (Event.WwisePlayingID != AK_INVALID_PLAYING_ID)
        {
            // Removes the link, so that a late notice for the stale sound finds nothing.
            WwiseToOwn.erase(Event.WwisePlayingID);
        }
        Entry.bMaxRadiusDirty = true;
        // Collected, and called once every entry is done: a callback may post or stop again.
        if (bTimedVirtually && Event.Callback && (Event.CallbackMask & AK_EndOfEvent) && !(Event.DeliveredMask & AK_EndOfEvent))
        {
            // Only the virtual end is reported from here, since no notice from the sound engine
            // will come for it. A real sound that went stale is dropped without a callback.
            FCollectedCallback& Collect = Collected.emplace_back();
            Collect.Type = AK_EndOfEvent;
            Collect.Info.pCookie = Event.Cookie;
            Collect.Info.gameObjID = Object;
            Collect.Info.playingID = AkPlayingID(It->first);
            Collect.Info.eventID = Event.EventID;
            Collect.Callback = std::move(Event.Callback);
        }
        It = Entry.Events.erase(It);
    }
    if (bTimedVirtually || !Entry.bVirtual)
    {
        DestroyAutomatically(Entry);
    }
}

// Silences the callbacks that carry this cookie, in the tracked sounds as well as in calls already
// collected. The sounds themselves play on.
void UOVVoiceManager::CancelEventCallbackCookie(void* Cookie)
{
    // Null is the cookie of sounds posted without one, and matching it would silence them all.
    if (!Cookie)
    {
        return;
    }
    for (auto& [Object, Entry] : TrackedAudioComponents)
    {
        for (auto& [OwnID, Event] : Entry.Events)
        {
            if (Event.Cookie == Cookie)
            {
                Event.Callback = nullptr;
            }
        }
    }
    // Calling is included so that a callback may cancel others of the same batch while
    // CallCollected walks it. The calls are emptied and not erased, which would upset that walk.
    for (std::vector<FCollectedCallback>* Calls : {&Collected, &Calling})
    {
        for (FCollectedCallback& Call : *Calls)
        {
            if (Call.Info.pCookie == Cookie)
            {
                Call.Callback = nullptr;
            }
        }
    }
}

void UOVVoiceManager::CallCollected()
{
    // Callbacks run from the second list, so one that posts or stops sounds can cause new calls to
    // be collected without changing the list being walked.
    std::swap(Collected, Calling);
    for (FCollectedCallback& Call : Calling)
    {
        if (Call.Callback)
        {
            Call.Callback(Call.Type, &Call.Info);
        }
    }
    Calling.clear();
}

// --- the end of frame ---

void UOVVoiceManager::OnEndFrame()
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    AOVAudioListener* Listener = GetGameListener();
    // Without a listener there is no point to measure from, so entries, sounds and callbacks all
    // wait.
    if (!Device || IsShuttingDown() || !Listener || Listener->IsActorBeingDestroyed())
    {
        return;
    }
    // What is due is handed over before the queue is read: the frame a callback reaches the game never depends on
    // the callback thread's timing.
    Device->PumpCallbacks();
    UWorld* World = Listener->GetWorld();
    // Outside a game world the step is zero and WorldTime stands still, so virtual sounds do not
    // run on.
    float DeltaTime = 0.0f;
    if (World && World->IsGameWorld())
    {
        DeltaTime = World->GetDeltaSeconds();
        WorldTime = World->GetTimeSeconds();
    }
    // The listener goes first: range, rooms, Doppler and obstruction below all measure against its
    // new location.
    Listener->UpdateListener(DeltaTime);
    ListenerLocation = Listener->GetListenerLocation();
    UOVAudioComponent* ListenerComponent = Listener->ListenerComponent;
    if (ListenerComponent)
    {
        // Refreshes ListenerRoomBus before it is read on the next line and by the emitters' aux
        // sends.
        ListenerComponent->CheckRoom();
    }
    bListenerInRoom = ListenerRoomBus != 0;
    const bool bPaused = !World || World->IsPaused();
    if (UOVAcoustics* Acoustics = OVAcoustics.Get(); Acoustics && !bPaused)
    {
        Acoustics->Update(DeltaTime, World);
    }
    // Read before the entries are walked, so a sound that ended is gone before range and automatic
    // destruction are decided.
    ProcessCallbackQueue();

    const AkRtpcID Doppler = DopplerRtpcID;
    for (auto It = TrackedAudioComponents.begin(); It != TrackedAudioComponents.end();)
    {
        FTrackedAudioComponent& Entry = It->second;
        UOVAudioComponent* Component = Entry.AudioComponent.Get();
        if (!Component)
        {
            // The component went away without untracking itself; its entry has nobody left to act
            // for.
            It = TrackedAudioComponents.erase(It);
            continue;
        }
        const AkGameObjectID Object = It->first;
        ++It;
        // Ends sounds before the range check, so an emitter is not made real for a sound whose
        // time is already up.
        StepEvents(Entry, Object, DeltaTime);
        if (Entry.bCanBeVirtualised)
        {
            const bool bOutOfRange = FOVVoiceRules::IsOutOfRange(Entry, ListenerLocation);
            if (bOutOfRange && !Entry.bVirtual)
            {
                Virtualise(Entry);
            }
            else if (!bOutOfRange && Entry.bVirtual)
            {
                Devirtualise(Entry);
            }
        }
        // What follows talks to the sound engine about a sound being heard, so virtual and silent
        // emitters skip it. A move made meanwhile stays marked until they play again.
        if (Entry.bVirtual || !FOVVoiceRules::IsAnySoundPlaying(Entry))
        {
            continue;
        }
        Component->UpdateForFrame(DeltaTime);
        // The listener sends its own position in ComputeTransform, so it is left out here.
        if (Entry.bPositionDirty && Component != ListenerComponent)
        {
            SendPosition(*Device, Object, Entry, *Component);
        }
        Entry.bPositionDirty = false;
        if (Component->DopplerScale > 0.0f && Doppler != 0)
        {
            const float Distance = float(FVector::Dist(Entry.EmitterTransform.GetLocation(), ListenerLocation));
            // Works from the change in distance since the last frame in which this emitter was
            // stepped, which is why the distance is stored right after.
            const float Value = FOVVoiceRules::DopplerValue(Component->GetLastListenerDistance(), Distance, DeltaTime, Component->DopplerScale);
            Component->SetLastListenerDistance(Distance);
            // The value glides over the length of the frame, 20 ms for a step of 0.02 s, instead
            // of jumping from frame to frame.
            Device->SetRTPCValue(Doppler, Value, Object, AkTimeMs(DeltaTime * 1000.0f), AkCurveInterpolation::Linear);
        }
        // While the game is paused no traces start and the obstruction holds still. The interval
        // test also guards the loop in UpdateObstruction.
        if (bObstructionEnabled && World && !bPaused && Component->IsObstructionEnabled() && !Component->IsGlobal() &&
            Component->GetOcclusionRefreshInterval() > 0.0f)
        {
            UpdateObstruction(Entry, Object, *Component, DeltaTime, *World);
        }
    }
    // Runs after the walk because a callback may post sounds and so add entries. Destruction comes
    // last, so a callback can still reach a component that is about to go.
    CallCollected();
    DestroyPending();
}

// --- the free functions ---

int32 PostAudioEventOnComponent(UOVAudioComponent* Component, const UAkAudioEvent* Event)
{
    UOVVoiceManager* Manager = GetOVVoiceManager();
    return Manager ? Manager->PostEvent(Component, Event) : 0;
}

int32 PostAudioEventOnEmitter(UAkComponent* Emitter, const UAkAudioEvent* Event)
{
    // A component of the plugin's own type must go through the manager, as its PostAkEvent is
    // switched off. Any other emitter posts directly.
    if (auto* Component = Cast<UOVAudioComponent>(Emitter))
    {
        return PostAudioEventOnComponent(Component, Event);
    }
    return Emitter ? int32(Emitter->PostAkEvent(Event)) : 0;
}

int32 PostAudioEventOnActor(const UAkAudioEvent* Event, AActor* Actor)
{
    // Without an actor the sound goes to the global component; if that is missing as well, the
    // result is 0.
    if (!Actor)
    {
        const auto* Extensions = GEngine ? GEngine->GetEngineSubsystem<UWwiseExtensionsSubsystem>() : nullptr;
        return PostAudioEventOnComponent(Extensions ? Extensions->GetGlobalAudioComponent() : nullptr, Event);
    }
    bool bCreated = false;
    USceneComponent* Root = Actor->GetRootComponent();
    // An actor without a root component has nothing to attach an emitter to, so nothing is posted
    // and 0 comes back.
    return PostAudioEventOnEmitter(Root ? UAkComponent::GetAttachedAkComponent(*Root, bCreated) : nullptr, Event);
}

void SetSwitchOnEmitter(UAkComponent* Emitter, FName Group, FName Value)
{
    if (auto* Component = Cast<UOVAudioComponent>(Emitter))
    {
        if (UOVVoiceManager* Manager = GetOVVoiceManager())
        {
            // The names are turned into ids here, since the component's own SetSwitch does nothing
            // and the manager stores ids.
            Manager->SetSwitch(Component, FAkAudioDevice::GetIDFromString(Group.ToString()), FAkAudioDevice::GetIDFromString(Value.ToString()));
        }
    }
    else if (Emitter)
    {
        Emitter->SetSwitch(Group, Value);
    }
}

int32 SetRtpcOnComponent(UOVAudioComponent* Component, UAkRtpc* Rtpc, float Value, int32 InterpolationMs)
{
    UOVVoiceManager* Manager = GetOVVoiceManager();
    // Fails when there is no running manager: the value is not kept for later.
    return Manager ? Manager->SetRtpc(Component, Rtpc, Value, InterpolationMs) : AK_Fail;
}

int32 SetSwitchOnComponent(UOVAudioComponent* Component, const UAkSwitchValue* Switch)
{
    UOVVoiceManager* Manager = GetOVVoiceManager();
    return Manager ? Manager->SetSwitch(Component, Switch) : AK_Fail;
}

void StopAllOnComponent(UOVAudioComponent* Component, int32 FadeMs)
{
    if (UOVVoiceManager* Manager = GetOVVoiceManager())
    {
        // Id 0 stops every sound of the component, each with the given fade if the emitter is
        // real.
        Manager->StopSounds(Component, FadeMs, 0);
    }
}
