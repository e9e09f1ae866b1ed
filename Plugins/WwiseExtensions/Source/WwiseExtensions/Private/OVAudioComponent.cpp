/*
 * Hands an emitter's sound operations to the voice manager, which keeps what was asked in a
 * tracked entry and decides whether the emitter exists at the sound engine. The manager calls
 * back: it registers the emitter when it becomes real and steps it per frame while it is real and
 * playing. Those steps watch which room the emitter is in, apply the room's switches and events,
 * and fade the aux sends towards the reverb buses. CurrentRoom, RoomBus and Sends carry this from
 * frame to frame. Ending play or destroying the component untracks it.
 */
#include "Components/OVAudioComponent.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkRoomComponent.h"
#include "Framework/World.h"
#include "OVAudioComponentSettingsPreset.h"
#include "OVRoomComponent.h"
#include "OVVoiceManager.h"
#include "Object/ClassRegistration.h"
#include "WwiseExtensionsSettings.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UOVAudioComponent, "WwiseExtensions", [](auto& C) {
    QS_PROPERTY(C, ReverbType);
    QS_PROPERTY(C, DopplerScale);
})
QS_IMPLEMENT_CLASS(UOVAudioComponentSettingsPreset, "WwiseExtensions", [](auto& C) {
    QS_PROPERTY(C, bCanBeVirtualised);
    QS_PROPERTY(C, bOVObstructionEnabled);
    QS_PROPERTY(C, OVObstructionRefreshInterval);
    QS_PROPERTY(C, DopplerScale);
    QS_PROPERTY(C, ReverbType);
})

namespace
{
// Seconds between two room checks of a playing emitter.
constexpr float OVRoomCheckInterval = 0.2f;
} // namespace

UOVAudioComponent::UOVAudioComponent()
{
    // The voice manager traces obstruction itself: the sound engine's own occlusion stays off.
    SetOcclusionRefreshInterval(0.0f);
    SetObstructionComplexity(EObstructionComplexity::SingleEmitterRay);
    SetObstructionEnabled(false);
    StopWhenOwnerDestroyed = true;
    bUseReverbVolumes = false;
}

// Null before Startup has finished and once Shutdown is over, so callers test the result before
// use.
UOVVoiceManager* UOVAudioComponent::GetVoiceManager() const { return GetOVVoiceManager(); }

// Outside a game world this is false whatever the setting says, and TrackComponent then makes the
// entry real and registers it at once.
bool UOVAudioComponent::CanBeVirtualisedNow() const
{
    const UWorld* World = GetWorld();
    return CanBeVirtualised() && World && World->IsGameWorld();
}

// The plain call reaches a subclass's override and the qualified call does not, so the two ids
// differ just when a subclass reports another game object as its own.
bool UOVAudioComponent::IsGlobal() const { return GetAkGameObjectID() != UAkComponent::GetAkGameObjectID(); }

// --- the game's operations ---

int32 UOVAudioComponent::PostAudioEvent(const UAkAudioEvent* AkEvent)
{
    UOVVoiceManager* Manager = GetVoiceManager();
    return Manager && AkEvent ? Manager->PostEvent(this, AkEvent) : 0;
}

// Keeps the trigger in the tracked entry and, if the emitter is real, posts it now as well.
// Devirtualise posts the kept triggers again each time the emitter becomes real.
void UOVAudioComponent::PostAudioTrigger(UAkTrigger* TriggerValue)
{
    UOVVoiceManager* Manager = GetVoiceManager();
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (!Manager || !TriggerValue || !Device)
    {
        return;
    }
    FTrackedAudioComponent& Entry = Manager->TrackComponent(*this);
    const AkTriggerID Trigger = TriggerValue->GetShortID();
    // A trigger is listed once however often it is posted, so that becoming real does not fire it
    // several times over.
    if (std::find(Entry.Triggers.begin(), Entry.Triggers.end(), Trigger) == Entry.Triggers.end())
    {
        Entry.Triggers.push_back(Trigger);
    }
    // A virtual emitter has no registered game object to receive the trigger; the kept copy waits
    // for Devirtualise.
    if (!Entry.bVirtual)
    {
        Device->PostTrigger(Trigger, IsGlobal() ? AK_INVALID_GAME_OBJECT : GetAkGameObjectID());
    }
}

void UOVAudioComponent::SetAudioRTPC(UAkRtpc* RTPCValue, float value, int32 InterpolationTimeInMs)
{
    if (UOVVoiceManager* Manager = GetVoiceManager())
    {
        Manager->SetRtpc(this, RTPCValue, value, InterpolationTimeInMs);
    }
}

void UOVAudioComponent::SetAudioSwitch(UAkSwitchValue* SwitchValue)
{
    if (UOVVoiceManager* Manager = GetVoiceManager())
    {
        Manager->SetSwitch(this, SwitchValue);
    }
}

void UOVAudioComponent::StopSound(int32 PlayingID, int32 FadeTimeInMs)
{
    if (UOVVoiceManager* Manager = GetVoiceManager())
    {
        Manager->StopSounds(this, FadeTimeInMs, PlayingID);
    }
}

// Playing id 0 stands for every sound of the component; PauseAll and ResumeAll rely on the same
// rule.
void UOVAudioComponent::StopAll(int32 FadeTimeInMs) { StopSound(0, FadeTimeInMs); }

void UOVAudioComponent::PauseSound(int32 PlayingID, int32 TransitionDuration)
{
    if (UOVVoiceManager* Manager = GetVoiceManager())
    {
        Manager->PauseSounds(this, TransitionDuration, PlayingID);
    }
}

void UOVAudioComponent::ResumeSound(int32 PlayingID, int32 TransitionDuration)
{
    if (UOVVoiceManager* Manager = GetVoiceManager())
    {
        Manager->ResumeSounds(this, TransitionDuration, PlayingID);
    }
}

void UOVAudioComponent::PauseAll(int32 TransitionDuration) { PauseSound(0, TransitionDuration); }

void UOVAudioComponent::ResumeAll(int32 TransitionDuration) { ResumeSound(0, TransitionDuration); }

void UOVAudioComponent::SeekInSound(int32 PlayingID, float PercentPosition)
{
    if (UOVVoiceManager* Manager = GetVoiceManager())
    {
        Manager->SeekSound(this, PlayingID, PercentPosition);
    }
}

// Answers from the tracked entry and not from the sound engine, so a sound that runs on virtually
// can count too, while an untracked component is not playing.
bool UOVAudioComponent::IsPlaying() const
{
    const UOVVoiceManager* Manager = GetVoiceManager();
    const FTrackedAudioComponent* Entry = Manager ? Manager->FindTrackedComponent(this) : nullptr;
    return Entry && FOVVoiceRules::IsAnySoundPlaying(*Entry);
}

FTransform UOVAudioComponent::GetEmitterTransform() const { return bOverrideTransform ? OverrideTransform : GetComponentTransform(); }

// Pins the emitter to a given place. While the override is on, OnUpdateTransform no longer passes
// the component's own movement to the entry.
void UOVAudioComponent::SetOverrideTransform(const FTransform& InOverrideTransform)
{
    OverrideTransform = InOverrideTransform;
    bOverrideTransform = true;
    if (UOVVoiceManager* Manager = GetVoiceManager())
    {
        Manager->UpdateEntryTransform(*this);
    }
}

// Replaces the list of positions. While the list is not empty, SendPosition sends it instead of
// the single emitter transform; an empty list brings the single transform back.
void UOVAudioComponent::SetMultiplePositions(const std::vector<FTransform>& Positions)
{
    // Empty replacing empty changes nothing, so the entry is not marked for another position
    // update.
    if (Positions.empty() && MultiplePositions.empty())
    {
        return;
    }
    MultiplePositions.assign(Positions.begin(), Positions.end());
    if (UOVVoiceManager* Manager = GetVoiceManager())
    {
        Manager->UpdateEntryTransform(*this);
    }
}

// The entry takes the component's own transform at once instead of waiting for its next move.
void UOVAudioComponent::SetOverrideTransformOff()
{
    bOverrideTransform = false;
    if (UOVVoiceManager* Manager = GetVoiceManager())
    {
        Manager->UpdateEntryTransform(*this);
    }
}

// Copies the preset's values into the component. TrackComponent reads the ray complexity and the
// virtualisation setting when it fills an entry, so for an entry already tracked those two keep
// what was read then.
void UOVAudioComponent::ApplyAudioComponentSettingsPreset(UOVAudioComponentSettingsPreset* SettingsPreset)
{
    if (!SettingsPreset)
    {
        return;
    }
    SetCanBeVirtualised(SettingsPreset->bCanBeVirtualised);
    SetObstructionEnabled(SettingsPreset->bOVObstructionEnabled);
    SetObstructionComplexity(SettingsPreset->OVObstructionComplexity);
    SetOcclusionRefreshInterval(SettingsPreset->OVObstructionRefreshInterval);
    DopplerScale = SettingsPreset->DopplerScale;
    ReverbType = SettingsPreset->ReverbType;
}

// --- what the voice manager calls ---

void UOVAudioComponent::RefreshListenerGameObject()
{
    // An id of -1 means no listener is known yet, and GetListenerGameObject also answers -1 when
    // there is none, so the lookup repeats until it finds one. The listener itself needs no
    // listener.
    if (bServesAsListener || ListenerGameObjectID != -1)
    {
        return;
    }
    if (const UOVVoiceManager* Manager = GetVoiceManager())
    {
        ListenerGameObjectID = Manager->GetListenerGameObject(*this);
    }
}

void UOVAudioComponent::RegisterWithSoundEngine()
{
    // This comes first because the listener id is used below, both for SetListeners and as the
    // target of the aux sends.
    RefreshListenerGameObject();
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (!IsGlobal() && RegisterGameObject() == AK_Success && Device)
    {
        Device->SetGameObjectRadius(GetAkGameObjectID(), outerRadius, innerRadius);
        if (UOVVoiceManager* Manager = GetVoiceManager())
        {
            // Marks the position as changed, so that the end of frame sends it for the newly
            // registered game object.
            Manager->UpdateEntryTransform(*this);
        }
    }
    if (!bServesAsListener && Device)
    {
        const AkGameObjectID Listener = AkGameObjectID(ListenerGameObjectID);
        Device->SetListeners(GetAkGameObjectID(), &Listener, 1);
    }
    if (ReverbType != EReverbType::WwiseSpatialAudioReverb)
    {
        // The sends start again with no bus and no volume, aimed at the current listener. With the
        // room forgotten too, the next CheckRoom treats the room the emitter stands in as newly
        // entered and gives the sends its bus.
        FOVReverbRules::Reset(Sends, AkGameObjectID(ListenerGameObjectID));
        CurrentRoom.Reset();
    }
}

// The manager calls this at the end of frame for an emitter that is real and has a sound playing.
// It looks at the room at intervals but fades the sends every frame.
void UOVAudioComponent::UpdateForFrame(float DeltaTime)
{
    if (IsGlobal())
    {
        return;
    }
    RefreshListenerGameObject();
    if (ReverbType == EReverbType::WwiseSpatialAudioReverb)
    {
        if (bUseReverbVolumes)
        {
            UpdateAkLateReverbComponentList(GetEmitterTransform().GetLocation());
        }
        // With this reverb type neither the room check nor the aux sends are driven from here.
        return;
    }
    RoomCheckTimer -= DeltaTime;
    if (RoomCheckTimer <= 0.0f)
    {
        // Adding whole intervals keeps the rhythm after a long frame while checking just once.
        // With 0.05 s left and a frame of 0.5 s the timer falls to -0.45, and three steps of 0.2
        // bring it to 0.15.
        while (RoomCheckTimer <= 0.0f)
        {
            RoomCheckTimer += OVRoomCheckInterval;
        }
        CheckRoom();
    }
    if (!bServesAsListener)
    {
        UpdateAuxSends(DeltaTime);
    }
}

// Compares the room at the emitter's place with the last one seen and, on a change, runs the exit
// and enter steps, then passes the new reverb bus on. The manager also calls it directly for the
// listener on every frame, without the interval.
void UOVAudioComponent::CheckRoom()
{
    const FVector Location = GetEmitterTransform().GetLocation();
    UpdateSpatialAudioRoom(Location);
    UOVVoiceManager* Manager = GetVoiceManager();
    const FTrackedAudioComponent* Entry = Manager ? Manager->FindTrackedComponent(this) : nullptr;
    const FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (Entry && !Entry->bVirtual && (ReverbType != EReverbType::WwiseSpatialAudioReverb || bUseReverbVolumes) && Device && Device->IsUsingReverbVolumes())
    {
        UpdateAkLateReverbComponentList(Location);
    }
    UAkRoomComponent* NewRoom = GetSpatialAudioRoom();
    // Staying in the same room, or staying outside of rooms, ends the check here, so events and
    // switches fire on a change alone.
    if (NewRoom == CurrentRoom.Get())
    {
        return;
    }
    const uint32 NewBus = NewRoom ? NewRoom->GetReverbAuxBusID() : 0;
    // Exit events, exit switches, enter events, enter switches: the order the mix is built for.
    if (const auto* Left = Cast<UOVRoomComponent>(CurrentRoom.Get()))
    {
        // Just the listener posts a room's events; the switches below are set on emitters as well.
        if (bServesAsListener)
        {
            for (UAkAudioEvent* Event : Left->OnExitEvents)
            {
                PostAudioEventOnComponent(this, Event);
            }
        }
        for (const UAkSwitchValue* Switch : Left->OnExitSwitches)
        {
            SetSwitchOnComponent(this, Switch);
        }
    }
    if (const auto* Entered = Cast<UOVRoomComponent>(NewRoom))
    {
        if (bServesAsListener)
        {
            for (UAkAudioEvent* Event : Entered->OnEnterEvents)
            {
                PostAudioEventOnComponent(this, Event);
            }
        }
        for (const UAkSwitchValue* Switch : Entered->OnEnterSwitches)
        {
            SetSwitchOnComponent(this, Switch);
        }
    }
    CurrentRoom = NewRoom;
    RoomBus = NewBus;
    if (bServesAsListener)
    {
        if (Manager)
        {
            // The manager uses this bus as the late reverb target of the emitters and to work out
            // occlusion between rooms. It is 0 outdoors or in a room without a bus.
            Manager->ListenerRoomBus = NewBus;
        }
    }
    else if (ReverbType == EReverbType::SimpleReverb)
    {
        // Slots 2 and 3 carry the emitter's own room and are in use for SimpleReverb alone;
        // Crossfade empties them for the acoustics type.
        FOVReverbRules::EnterRoom(Sends, NewBus);
    }
}

// Moves the four sends one frame further and sends them to the sound engine if Crossfade reports a
// change, so a settled mix costs no call.
void UOVAudioComponent::UpdateAuxSends(float DeltaTime)
{
    const UOVVoiceManager* Manager = GetVoiceManager();
    if (!Manager || ReverbType == EReverbType::WwiseSpatialAudioReverb)
    {
        return;
    }
    // The late reverb follows the listener's room, not the emitter's. With AcousticsReverb and the
    // listener in no room, the bus found by the acoustics takes its place.
    const uint32 Target = ReverbType == EReverbType::AcousticsReverb && !Manager->bListenerInRoom ? Manager->AcousticLateReverbBus : Manager->ListenerRoomBus;
    if (FOVReverbRules::Crossfade(Sends, DeltaTime, ReverbType, Target))
    {
        if (FAkAudioDevice* Device = FAkAudioDevice::Get())
        {
            Device->SetGameObjectAuxSendValues(GetAkGameObjectID(), Sends.Slots.data(), 4);
        }
    }
}

// --- the integration's entry points are off: everything goes through the voice manager ---

uint32 UOVAudioComponent::PostAkEvent(const UAkAudioEvent*) { return AK_INVALID_PLAYING_ID; }

// Does nothing, so a value has to come through SetAudioRTPC, where the manager can keep it for a
// virtual emitter.
void UOVAudioComponent::SetParameter(FName, float) {}

void UOVAudioComponent::SetSwitch(FName, FName) {}

void UOVAudioComponent::Release()
{
    UAkComponent::Release();
    // The manager makes a real emitter virtual: its sounds stop at the sound engine but stay in
    // the entry.
    if (UOVVoiceManager* Manager = GetVoiceManager())
    {
        Manager->ReleaseComponent(*this);
    }
}

void UOVAudioComponent::ResetObstruction()
{
    // The base class resets its own state; the call below also clears the values the sound engine
    // holds for this emitter and its listener.
    UAkComponent::ResetObstruction();
    const UOVVoiceManager* Manager = GetVoiceManager();
    if (FAkAudioDevice* Device = FAkAudioDevice::Get(); Device && Manager)
    {
        Device->SetObjectObstructionAndOcclusion(GetAkGameObjectID(), AkGameObjectID(Manager->GetListenerGameObject(*this)), 0.0f, 0.0f);
    }
}

// --- engine steps ---

void UOVAudioComponent::OnRegister()
{
    // A global component is neither taken out by distance nor traced for obstruction.
    if (IsGlobal())
    {
        SetCanBeVirtualised(false);
        SetObstructionEnabled(false);
    }
    // The game object is registered when the voice manager makes the emitter real, not with the component.
    USceneComponent::OnRegister();
    // Without a sound engine there is nothing to tick for.
    if (!FAkAudioDevice::Get())
    {
        SetComponentTickEnabled(false);
    }
}

void UOVAudioComponent::OnUnregister()
{
    UOVVoiceManager* Manager = GetVoiceManager();
    // Sounds are cut without a fade, since the emitter leaves the world. A global component's
    // sounds are left alone.
    if (Manager && bTracked && !IsGlobal())
    {
        Manager->StopSounds(this, 0, 0);
    }
    // Calls the scene component's step directly and so passes over UAkComponent's own.
    USceneComponent::OnUnregister();
}

void UOVAudioComponent::BeginPlay()
{
    Super::BeginPlay();
    // A component that may not be virtual is tracked and registered right away. Others wait until
    // a sound, switch, RTPC or trigger first needs an entry.
    if (UOVVoiceManager* Manager = GetVoiceManager(); Manager && !CanBeVirtualisedNow())
    {
        Manager->TrackComponent(*this);
    }
    Sends.TransitionTime = GetDefault<UWwiseExtensionsSettings>()->LateReverbTransitionTime;
}

void UOVAudioComponent::EndPlay(EEndPlayReason Reason)
{
    CurrentRoom.Reset();
    // Untracking stops the sounds and drops the entry while the component is still whole.
    if (UOVVoiceManager* Manager = GetVoiceManager(); Manager && bTracked)
    {
        Manager->UntrackComponent(*this);
    }
    // Cleared even when there is no manager, so that BeginDestroy does not untrack a second time.
    bTracked = false;
    Super::EndPlay(Reason);
}

void UOVAudioComponent::BeginDestroy()
{
    // Covers a component destroyed while still tracked, as when EndPlay did not run for it.
    if (UOVVoiceManager* Manager = GetVoiceManager(); Manager && bTracked)
    {
        Manager->UntrackComponent(*this);
    }
    bTracked = false;
    if (!IsGlobal())
    {
        UnregisterGameObject();
    }
    USceneComponent::BeginDestroy();
}

void UOVAudioComponent::OnUpdateTransform()
{
    Super::OnUpdateTransform();
    // With the override on, the emitter's place does not depend on the component's transform, so
    // there is nothing to pass on.
    if (bTracked && !IsGlobal() && !bOverrideTransform)
    {
        if (UOVVoiceManager* Manager = GetVoiceManager())
        {
            Manager->UpdateEntryTransform(*this);
        }
    }
}
