#include "Audio/AkComponent.h"
#include "Audio/AkSoundEngine.h"
#include "Core/Log.h"
#include "Core/Tasks.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UAkComponent, "AkAudio")

void UAkComponent::OnRegister()
{
    Super::OnRegister();
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        Device->RegisterComponent(*this);
    }
}

void UAkComponent::OnUnregister()
{
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        Device->UnregisterComponent(*this);
    }
    Super::OnUnregister();
}

void UAkComponent::BeginDestroy()
{
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        Device->UnregisterComponent(*this);
    }
    Super::BeginDestroy();
}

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
    if (bAutoDestroy && !bDestroyQueued)
    {
        bDestroyQueued = true;
        FGameThreadQueue::Enqueue([Self = TWeakObjectPtr<UAkComponent>(this)] {
            if (UAkComponent* Component = Self.Get())
            {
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
    Created->RegisterComponent();
    bOutCreated = true;
    return Created;
}

void UAkComponent::SetOcclusionRefreshInterval(float Seconds)
{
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
    FParameterRecord& Record = Parameters[Parameter];
    Record.Value = Value;
    ++Record.SetCount;
}

float UAkComponent::GetParameter(FName Parameter, float Default) const
{
    const auto It = Parameters.find(Parameter);
    return It != Parameters.end() ? It->second.Value : Default;
}

int32 UAkComponent::GetParameterSetCount(FName Parameter) const
{
    const auto It = Parameters.find(Parameter);
    return It != Parameters.end() ? It->second.SetCount : 0;
}
