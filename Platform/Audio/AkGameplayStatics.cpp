/*
 * Forwards sound calls from game code to the one FAkAudioDevice and turns an actor into the
 * emitter the device needs. The actor calls share one path: fetch the device, give up quietly when
 * there is none, get or make an emitter on the actor's root through GetAkComponent, then hand the
 * call on. Without an actor the call goes out globally. SpawnAkComponentAtLocation differs, as it
 * builds an actor to carry its emitter and does not fetch the device itself.
 */
#include "Audio/AkGameplayStatics.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Audio/MovieSceneAkTrack.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAkGameplayStatics, "AkAudio")
QS_IMPLEMENT_CLASS(UMovieSceneAkTrack, "AkAudio")

AkPlayingID UAkGameplayStatics::PostEvent(const UAkAudioEvent* Event, AActor* Actor, uint32 CallbackMask, FAkCallback Callback, void* Cookie)
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (!Device)
    {
        return AK_INVALID_PLAYING_ID;
    }
    UAkComponent* Emitter = nullptr;
    if (Actor)
    {
        bool bCreated = false;
        Emitter = GetAkComponent(Actor->GetRootComponent(), bCreated);
        // An actor without a root component yields no emitter. The post is refused then, since
        // passing null on would play the event globally instead of on that actor.
        if (!Emitter)
        {
            return AK_INVALID_PLAYING_ID;
        }
    }
    return Device->PostEvent(Event, Emitter, CallbackMask, std::move(Callback), Cookie);
}

void UAkGameplayStatics::SetState(const UAkStateValue* State)
{
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        Device->SetState(State);
    }
}

void UAkGameplayStatics::SetState(FName Group, FName State)
{
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        Device->SetState(Group, State);
    }
}

void UAkGameplayStatics::SetRTPCValue(FName Parameter, float Value, int32 InterpolationMs, AActor* Actor)
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (!Device)
    {
        return;
    }
    bool bCreated = false;
    UAkComponent* Emitter = Actor ? GetAkComponent(Actor->GetRootComponent(), bCreated) : nullptr;
    // Same rule as in PostEvent: the device reads a null emitter as global, so an actor that has
    // none must not fall through to the call below.
    if (Actor && !Emitter)
    {
        return;
    }
    Device->SetRTPCValue(Parameter, Value, InterpolationMs, Emitter);
}

void UAkGameplayStatics::SetSwitch(const UAkSwitchValue* SwitchValue, AActor* Actor, FName SwitchGroup, FName SwitchState)
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (!Device)
    {
        return;
    }
    // The value object wins: when it is given, SwitchGroup and SwitchState are ignored, even if
    // they name something else.
    const FName Group = SwitchValue ? SwitchValue->GroupName : SwitchGroup;
    const FName Value = SwitchValue ? SwitchValue->ValueName : SwitchState;
    if (!Actor)
    {
        Device->SetSwitch(FAkAudioDevice::GetIDFromString(Group.ToString()), FAkAudioDevice::GetIDFromString(Value.ToString()), AK_INVALID_GAME_OBJECT);
        return;
    }
    bool bCreated = false;
    if (UAkComponent* Emitter = GetAkComponent(Actor->GetRootComponent(), bCreated))
    {
        Emitter->SetSwitch(Group, Value);
    }
}

UAkComponent* UAkGameplayStatics::GetAkComponent(USceneComponent* AttachToComponent, bool& bOutCreated)
{
    bOutCreated = false;
    return AttachToComponent ? UAkComponent::GetAttachedAkComponent(*AttachToComponent, bOutCreated) : nullptr;
}

UAkComponent* UAkGameplayStatics::SpawnAkComponentAtLocation(UObject* WorldContextObject, const FVector& Location, const FRotator& Orientation)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    AActor* Holder = World ? World->SpawnActor<AActor>(AActor::StaticClass(), FTransform(Orientation, Location)) : nullptr;
    if (!Holder)
    {
        return nullptr;
    }
    auto* Emitter = NewObject<UAkComponent>(Holder);
    Holder->AddOwnedComponent(Emitter);
    Holder->SetRootComponent(Emitter);
    Emitter->SetWorldLocationAndRotation(Location, Orientation);
    Emitter->bAutoDestroy = true;
    Emitter->bAutoDestroyOwner = true;
    // Registered last, so that the emitter is already the root, placed and marked to take its
    // actor with it when it enters the engine.
    Emitter->RegisterComponent();
    return Emitter;
}
