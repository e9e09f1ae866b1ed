/*
 * Starts the emitter's assigned event when the player comes near, unless it is already playing,
 * and stops the emitter with a fade of LeaveFadeMs when the player leaves.
 */
#include "Audio/DemoAudioSplineEmitter.h"
#include "Components/OVAudioComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ADemoAudioSplineEmitter, "Quillstone", [](auto& C) { QS_PROPERTY(C, LeaveFadeMs); })

void ADemoAudioSplineEmitter::OnPlayerEnteredProximity()
{
    UOVAudioComponent* Emitter = GetEmitterComponent();
    if (Emitter && Emitter->AkAudioEvent && !Emitter->IsPlaying())
    {
        Emitter->PostAudioEvent(Emitter->AkAudioEvent);
    }
}

void ADemoAudioSplineEmitter::OnPlayerLeftProximity()
{
    if (UOVAudioComponent* Emitter = GetEmitterComponent())
    {
        Emitter->StopAll(LeaveFadeMs);
    }
}
