#pragma once
// The audio project settings (configuration file "Game", section [/Script/OstraAudio.OstraAudioSettings]): the voice
// events of the dialogues and of the main character, the events, parameters and presets of the audio options, and
// the table that redirects the persistent events of old saves. Every reference is soft: empty, or one that does not
// load as its class, means that nothing plays.
#include "Audio/AkAudioType.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

#include <map>
#include <vector>

class UDataTable;

// The audio side's copy of the dialogue playback modes, value for value.
QS_ENUM(EOstraAudioDialoguePlaybackModeEquivalent, uint8, Cinematic = 0, Gameplay = 1, CinematicGameplay = 2, Cutscene = 3)

// One entry of the audio mix option: the master effect the output device gets and the state that goes with it.
struct FOstraAudioMasteringPresetData
{
    QS_STRUCT(FOstraAudioMasteringPresetData)
    TSoftObjectPtr<UAkEffectShareSet> MasteringPreset;
    TSoftObjectPtr<UAkStateValue> MasteringState;
};

class UOstraAudioSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraAudioSettings, UDeveloperSettings)
public:
    // --- voice events of the external-source lines ---
    // The voice event of a dialogue's lines by its playback mode; the main character's lines by the same key.
    std::map<EOstraAudioDialoguePlaybackModeEquivalent, TSoftObjectPtr<UAkAudioEvent>> AkEventsByDialoguePlaybackMode;
    std::map<EOstraAudioDialoguePlaybackModeEquivalent, TSoftObjectPtr<UAkAudioEvent>> MainCharacterAkEventsByDialoguePlaybackMode;
    TSoftObjectPtr<UAkAudioEvent> MainCharacterCombatGameplayVo;
    TSoftObjectPtr<UAkAudioEvent> MainCharacterCombatCinematicGameplayVo;
    TSoftObjectPtr<UAkAudioEvent> MainCharacterInternalDialogueVo;
    // The voices of the other characters' combat lines.
    TSoftObjectPtr<UAkAudioEvent> CombatGameplayVo;
    TSoftObjectPtr<UAkAudioEvent> CombatCinematicGameplayVo;
    TSoftObjectPtr<UAkAudioEvent> VoNarrationStart;
    TSoftObjectPtr<UAkAudioEvent> VoNarrationEnd;
    TSoftObjectPtr<UAkAudioEvent> OverheadSubtitlesAlwaysVisibleCustomVo;
    // The voice of the debug and preview lines.
    TSoftObjectPtr<UAkAudioEvent> DebugPreviewEventVo;
    // The events that lines and speakers name as their own voice.
    std::vector<TSoftObjectPtr<UAkAudioEvent>> CustomVoEvents;

    // --- the audio options ---
    // By the setting's name ("Audio_Volume_Music"): the global game parameter the option sets (only its name is
    // used, the asset is not loaded) and the event that previews it while the player moves it.
    std::map<FString, TSoftObjectPtr<UAkRtpc>> SettingsRTPC;
    std::map<FString, TSoftObjectPtr<UAkAudioEvent>> SettingsPreviewEvents;
    TSoftObjectPtr<UAkAudioEvent> SettingsMuteEvent;
    TSoftObjectPtr<UAkAudioEvent> SettingsUnMuteEvent;
    // The audio mix option's entries by its value; used only when at least four are given.
    std::vector<FOstraAudioMasteringPresetData> SettingsMasteringPresetData;

    // Rows of FOstraAudioAssetRedirectorRow: where the persistent events of old saves live now.
    TSoftObjectPtr<UDataTable> PersistentEventsResolverTable;
};
