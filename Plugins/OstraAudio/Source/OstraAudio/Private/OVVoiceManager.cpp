/*
 * Registers the voice manager class and offers a helper that sets a switch on a component only
 * when its value would change.
 */
#include "OVVoiceManager.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Components/OVAudioComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOVVoiceManager, "OstraAudio")

void SetSwitchOnComponent(UAkComponent* Component, const UAkSwitchValue* Switch)
{
    if (!Component || !Switch || Component->GetSwitch(Switch->GroupName) == Switch->ValueName)
    {
        return;
    }
    Component->SetSwitch(Switch->GroupName, Switch->ValueName);
}
