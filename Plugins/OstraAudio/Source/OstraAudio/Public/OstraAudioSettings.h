#pragma once
// The audio project settings (configuration file "Game"): the main character's voice events that the external
// source service loads on first use.
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UOstraAudioSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraAudioSettings, UDeveloperSettings)
public:
    // Each names a sound-engine event; anything else counts as none.
    TSoftObjectPtr<UObject> MainCharacterCombatGameplayVo;
    TSoftObjectPtr<UObject> MainCharacterCombatCinematicGameplayVo;
    TSoftObjectPtr<UObject> MainCharacterInternalDialogueVo;
};
