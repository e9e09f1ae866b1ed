/*
 * An actor that wraps one audio component and plays its event, on BeginPlay if AutoPost is set or
 * on request. Starting and stopping both check the component's playing state first, so repeated
 * calls do nothing more.
 */
#include "OVAmbientSound.h"
#include "Components/OVAudioComponent.h"
#include "OVVoiceManager.h"
#include "Object/ClassRegistration.h"
#include "WwiseIntrinsicActor.h"

QS_IMPLEMENT_CLASS(AOVAmbientSound, "WwiseExtensions", [](auto& C) {
    QS_PROPERTY(C, OVAudioComponent);
    QS_PROPERTY(C, AutoPost);
})
QS_IMPLEMENT_CLASS(AWwiseIntrinsicActor, "WwiseExtensions")

AOVAmbientSound::AOVAmbientSound() : OVAudioComponent(CreateDefaultSubobject<UOVAudioComponent>(FName("OVAmbientSound")))
{
    SetRootComponent(OVAudioComponent);
    // Ties the sound's life to the actor's.
    OVAudioComponent->StopWhenOwnerDestroyed = true;
    SetActorHiddenInGame(true);
}

void AOVAmbientSound::StartAmbientSound()
{
    // Prevents a second, overlapping post, and does nothing when no event is assigned.
    if (!OVAudioComponent->IsPlaying() && OVAudioComponent->AkAudioEvent)
    {
        PostAudioEventOnComponent(OVAudioComponent, OVAudioComponent->AkAudioEvent);
    }
}

void AOVAmbientSound::StopAmbientSound()
{
    if (OVAudioComponent->IsPlaying())
    {
        StopAllOnComponent(OVAudioComponent, 0);
    }
}

void AOVAmbientSound::BeginPlay()
{
    Super::BeginPlay();
    // With AutoPost off, the sound waits for a call to StartAmbientSound.
    if (AutoPost)
    {
        StartAmbientSound();
    }
}

void AOVAmbientSound::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // Prepares the late reverb list for the actor's position.
    OVAudioComponent->UpdateAkLateReverbComponentList(OVAudioComponent->GetComponentLocation());
}

AWwiseIntrinsicActor::AWwiseIntrinsicActor()
{
    PrimaryActorTick.bCanEverTick = false;
    SetActorHiddenInGame(true);
}
