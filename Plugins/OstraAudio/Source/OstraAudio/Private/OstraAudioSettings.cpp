/*
 * Registers the audio settings class and its mastering preset struct with the reflection system,
 * binding the settings to the Game config. The registered names must match the members they refer
 * to. Other code reads the values through the class's default object, and the voice events and the
 * redirect table are soft references there, so a reader loads the asset itself and must cope with
 * an empty one.
 */
#include "OstraAudioSettings.h"
#include "Content/DataTable.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraAudioMasteringPresetData, "OstraAudio", [](auto& S) {
    QS_PROPERTY(S, MasteringPreset);
    QS_PROPERTY(S, MasteringState);
})

QS_IMPLEMENT_CLASS(UOstraAudioSettings, "OstraAudio", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, AkEventsByDialoguePlaybackMode);
    QS_CONFIG_PROPERTY(C, MainCharacterAkEventsByDialoguePlaybackMode);
    QS_CONFIG_PROPERTY(C, MainCharacterCombatGameplayVo);
    QS_CONFIG_PROPERTY(C, MainCharacterCombatCinematicGameplayVo);
    QS_CONFIG_PROPERTY(C, MainCharacterInternalDialogueVo);
    QS_CONFIG_PROPERTY(C, CombatGameplayVo);
    QS_CONFIG_PROPERTY(C, CombatCinematicGameplayVo);
    QS_CONFIG_PROPERTY(C, VoNarrationStart);
    QS_CONFIG_PROPERTY(C, VoNarrationEnd);
    QS_CONFIG_PROPERTY(C, OverheadSubtitlesAlwaysVisibleCustomVo);
    QS_CONFIG_PROPERTY(C, DebugPreviewEventVo);
    QS_CONFIG_PROPERTY(C, CustomVoEvents);
    QS_CONFIG_PROPERTY(C, SettingsRTPC);
    QS_CONFIG_PROPERTY(C, SettingsPreviewEvents);
    QS_CONFIG_PROPERTY(C, SettingsMuteEvent);
    QS_CONFIG_PROPERTY(C, SettingsUnMuteEvent);
    QS_CONFIG_PROPERTY(C, SettingsMasteringPresetData);
    QS_CONFIG_PROPERTY(C, PersistentEventsResolverTable);
})
