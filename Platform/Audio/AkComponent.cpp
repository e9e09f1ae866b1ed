#include "Audio/AkComponent.h"
#include "Core/Log.h"
#include "Core/Tasks.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UAkComponent, "AkAudio")

void UAkComponent::PostAkEvent(const UAkAudioEvent* Event)
{
    if (!Event)
    {
        return;
    }
    PostedEvents.push_back(Event);
    if (bAutoDestroy && !bDestroyQueued)
    {
        bDestroyQueued = true;
        FGameThreadQueue::Enqueue([Self = TWeakObjectPtr<UAkComponent>(this)] {
            if (UAkComponent* Component = Self.Get())
            {
                Component->DestroyComponent();
            }
        });
    }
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
