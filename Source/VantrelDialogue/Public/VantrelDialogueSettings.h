#pragma once
// The game dialogues' assets: the blood-drinking sequences and the sounds and curve of the vampire-hunger build-up.
// Set in the configuration ("Game"); none has a default.
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UAkAudioEvent;
class UAkRtpc;
class UCurveFloat;
class UDataTable;

class UVantrelDialogueSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelDialogueSettings, UDeveloperSettings)
public:
    // Rows of FDrinkBloodSequenceRow.
    TSoftObjectPtr<UDataTable> DrinkBloodSequenceTable;
    // The build-up's intensity (0 to 1) as a game parameter, its start and stop sounds, the drain sound played on the
    // player when the urge is taken, and the curve from intensity to the hunger effects' blend.
    TSoftObjectPtr<UAkRtpc> VampireHungerFearIntensityRtpc;
    TSoftObjectPtr<UAkAudioEvent> VampireHungerFearIntensityBuildupEvent;
    TSoftObjectPtr<UAkAudioEvent> VampireHungerFearIntensityBuildupStopEvent;
    TSoftObjectPtr<UAkAudioEvent> VampireHungerDrainNPCEvent;
    TSoftObjectPtr<UCurveFloat> VampireHungerEffectIntensityCurve;
};
