/*
 * Ties a scene component's lifetime to a game object in the sound engine and forwards its events,
 * parameters and switches there. Registering the component creates the game object; unregistering
 * or destroying it removes it. Each request is recorded locally before the device is looked up, so
 * the records fill even when there is no device.
 */
#include "Audio/AkComponent.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkRoomComponent.h"
#include "Audio/AkSoundEngine.h"
#include "Core/Log.h"
#include "Core/Tasks.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UAkComponent, "AkAudio", [](auto& C) {
    QS_PROPERTY(C, AkAudioEvent);
    QS_PROPERTY(C, outerRadius);
    QS_PROPERTY(C, innerRadius);
    QS_PROPERTY(C, OcclusionCollisionChannel);
    QS_PROPERTY(C, StopWhenOwnerDestroyed);
    QS_PROPERTY(C, bUseReverbVolumes);
    QS_PROPERTY(C, AttenuationScalingFactor);
})

uint64 UAkComponent::GameObjectIDOf(const UObject& Object)
{
    // The object's slot and its serial: unique among live objects, the same in every run of the same game, and above
    // the small ids the sound engine keeps for itself.
    return ((uint64(Object.GetUniqueID()) + 1) << 32) | uint32(Object.GetSerialNumber());
}

// The slot's +1 keeps the upper half nonzero: slot 0 with serial 5 gives (1 << 32) | 5 =
// 4294967301.
uint64 UAkComponent::GetAkGameObjectID() const { return GameObjectIDOf(*this); }

int32 UAkComponent::RegisterGameObject()
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (!Device)
    {
        return AK_Fail;
    }
    Device->RegisterComponent(*this);
    return AK_Success;
}

void UAkComponent::UnregisterGameObject()
{
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        Device->UnregisterComponent(*this);
    }
}

bool UAkComponent::IsGameObjectRegistered() const
{
    const FAkAudioDevice* Device = FAkAudioDevice::Get();
    return Device && Device->IsRegistered(*this);
}

void UAkComponent::OnRegister()
{
    Super::OnRegister();
    RegisterGameObject();
}

void UAkComponent::OnUnregister()
{
    // Reverses OnRegister's order: the game object goes before the base class unregisters.
    UnregisterGameObject();
    Super::OnUnregister();
}

void UAkComponent::BeginDestroy()
{
    // RegisterGameObject can be called on its own, so destruction also removes a game object that
    // OnUnregister never handled.
    UnregisterGameObject();
    Super::BeginDestroy();
}

UWorld* UAkComponent::GetWorld() const { return GetOwner() ? Super::GetWorld() : UObject::GetWorld(); }

UAkRoomComponent* UAkComponent::GetSpatialAudioRoom() const { return SpatialAudioRoom.Get(); }

void UAkComponent::UpdateSpatialAudioRoom(const FVector& Location)
{
    const FAkAudioDevice* Device = FAkAudioDevice::Get();
    // Without a device the previous room is cleared, not kept.
    SpatialAudioRoom = Device ? Device->FindRoomAt(GetWorld(), Location) : nullptr;
}

void UAkComponent::UpdateAkLateReverbComponentList(const FVector&) { ++ReverbVolumeUpdateCount; }

uint32 UAkComponent::PostAkEvent(const UAkAudioEvent* Event)
{
    if (!Event)
    {
        return AK_INVALID_PLAYING_ID;
    }
    PostedEvents.push_back(Event);
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    // The sound engine's own registration: an emitter of no actor (the global one) has a game object too.
    const AkPlayingID PlayingID = Device && Device->IsRegistered(*this) ? Device->PostEvent(Event, this) : AK_INVALID_PLAYING_ID;
    // Several posts before the queue runs enqueue one destruction. It is deferred, so this call
    // can still return its playing id, and the weak pointer covers a component that is gone by
    // then.
    if (bAutoDestroy && !bDestroyQueued)
    {
        bDestroyQueued = true;
        FGameThreadQueue::Enqueue([Self = TWeakObjectPtr<UAkComponent>(this)] {
            if (UAkComponent* Component = Self.Get())
            {
                // The owner is looked up when the task runs; if there is none, the component
                // destroys just itself.
                AActor* Owner = Component->bAutoDestroyOwner ? Component->GetOwner() : nullptr;
                if (Owner)
                {
                    Owner->Destroy();
                }
                else
                {
                    Component->DestroyComponent();
                }
            }
        });
    }
    return PlayingID;
}

UAkComponent* UAkComponent::GetAttachedAkComponent(USceneComponent& AttachTo, bool& bOutCreated)
{
    bOutCreated = false;
    for (USceneComponent* Child : AttachTo.GetAttachChildren())
    {
        // A child already being destroyed is passed over, so the caller gets a new emitter instead
        // of a dying one.
        if (auto* Existing = Cast<UAkComponent>(Child); Existing && !Existing->IsBeingDestroyed())
        {
            return Existing;
        }
    }
    AActor* Owner = AttachTo.GetOwner();
    if (!Owner)
    {
        return nullptr;
    }
    auto* Created = NewObject<UAkComponent>(Owner);
    Owner->AddOwnedComponent(Created);
    Created->AttachToComponent(&AttachTo, false);
    Created->bAutoDestroy = true;
    // Registration comes last so that the owner, the attachment and the auto-destroy flag are
    // already in place when it happens.
    Created->RegisterComponent();
    bOutCreated = true;
    return Created;
}

void UAkComponent::SetOcclusionRefreshInterval(float Seconds)
{
    // The negated comparison rejects NaN as well as negatives, since any comparison with NaN is
    // false; isfinite then rejects positive infinity. Zero passes.
    if (!(Seconds >= 0.0f) || !std::isfinite(Seconds))
    {
        QS_LOG(LogCore, Warning, "UAkComponent::SetOcclusionRefreshInterval: %s refuses the interval %f", GetName().c_str(), double(Seconds));
        return;
    }
    OcclusionRefreshInterval = Seconds;
}

void UAkComponent::SetParameter(FName Parameter, float Value)
{
    if (!std::isfinite(Value))
    {
        QS_LOG(LogCore, Warning, "UAkComponent::SetParameter: %s refuses a value for %s that is not finite", GetName().c_str(),
               Parameter.ToString().c_str());
        return;
    }
    // The first set creates the record. The count rises on every accepted call, even when the
    // value is unchanged.
    FParameterRecord& Record = Parameters[Parameter];
    Record.Value = Value;
    ++Record.SetCount;
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        Device->SetRTPCValue(Parameter, Value, 0, this);
    }
}

void UAkComponent::SetSwitch(FName Group, FName Value)
{
    // The map keeps just the latest value per group while the list keeps every call: setting a
    // group to A, then B, leaves B in the map and both in the list.
    Switches[Group] = Value;
    SwitchCalls.emplace_back(Group, Value);
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        Device->SetSwitch(FAkAudioDevice::GetIDFromString(Group.ToString()), FAkAudioDevice::GetIDFromString(Value.ToString()), GetAkGameObjectID());
    }
}

float UAkComponent::GetParameter(FName Parameter, float Default) const
{
    const auto It = Parameters.find(Parameter);
    // Uses find because operator[] would insert a record; a parameter explicitly set to 0 returns
    // 0, not Default.
    return It != Parameters.end() ? It->second.Value : Default;
}

int32 UAkComponent::GetParameterSetCount(FName Parameter) const
{
    const auto It = Parameters.find(Parameter);
    return It != Parameters.end() ? It->second.SetCount : 0;
}
