#pragma once
// A reusable set of an audio component's settings (ApplyAudioComponentSettingsPreset copies it).
#include "Audio/AkComponent.h"
#include "Content/DataAsset.h"
#include "OVAudioRules.h"

class UOVAudioComponentSettingsPreset : public UDataAsset
{
    QS_CLASS(UOVAudioComponentSettingsPreset, UDataAsset)
public:
    bool bCanBeVirtualised = true;
    bool bOVObstructionEnabled = false;
    EAkObstructionComplexity OVObstructionComplexity = EAkObstructionComplexity::SingleEmitterRay;
    // Seconds between two obstruction traces; 0 traces none.
    float OVObstructionRefreshInterval = 0.2f;
    float DopplerScale = 0.0f;
    EReverbType ReverbType = EReverbType::AcousticsReverb;
};
