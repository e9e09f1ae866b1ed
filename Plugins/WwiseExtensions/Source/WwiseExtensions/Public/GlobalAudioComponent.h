#pragma once
// The one emitter without a place: what is posted on it plays everywhere at once (the dialogues' start and end
// sounds among it). Made and owned by the Wwise-extensions subsystem.
#include "Components/OVAudioComponent.h"

class UGlobalAudioComponent : public UOVAudioComponent
{
    QS_CLASS(UGlobalAudioComponent, UOVAudioComponent)
};
