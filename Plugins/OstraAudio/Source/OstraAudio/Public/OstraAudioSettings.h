#pragma once
// The audio project settings (configuration file "Game"): the main character's voice events and the dialogues'
// voice event per playback mode, which the external source service loads on first use.
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

#include <map>

class UOstraAudioSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraAudioSettings, UDeveloperSettings)
public:
    // Each names a sound-engine event; anything else counts as none.
    TSoftObjectPtr<UObject> MainCharacterCombatGameplayVo;
    TSoftObjectPtr<UObject> MainCharacterCombatCinematicGameplayVo;
    TSoftObjectPtr<UObject> MainCharacterInternalDialogueVo;
    // By a dialogue's playback mode (its one-byte value), the voice event of its lines.
    std::map<uint8, TSoftObjectPtr<UObject>> AkEventsByDialoguePlaybackMode;
};
