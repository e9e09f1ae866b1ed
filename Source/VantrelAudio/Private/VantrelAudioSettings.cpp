/*
 * Registers the audio settings class, the music data asset and the struct that holds a macro
 * state's list of values. The settings' two fields go through the config macro, those of the asset
 * and the struct through the plain property macro. The lists are written by hand, so a field added
 * to one of these types needs its own line here to be registered.
 */
#include "VantrelAudioSettings.h"
#include "AudioMusicDataAsset.h"
#include "BiomesMaskAsset.h"
#include "Audio/AkAudioType.h"
#include "Content/MediaSource.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelAudioSettings, "VantrelAudio", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, AudioMusicDataAsset);
    QS_CONFIG_PROPERTY(C, CharacterDevelopmentVideoSounds);
})

QS_IMPLEMENT_STRUCT(FOstraAudioArrayOfStates, "VantrelAudio", [](auto& S) { QS_PROPERTY(S, States); })

QS_IMPLEMENT_CLASS(UAudioMusicDataAsset, "VantrelAudio", [](auto& C) {
    QS_PROPERTY(C, ExplicitMusicStates);
    QS_PROPERTY(C, DefaultMacroMusicState);
    QS_PROPERTY(C, MacroMusicStates);
    QS_PROPERTY(C, VolumeTagsToGameplayMusicTags);
    QS_PROPERTY(C, VolumeMusicStates);
    QS_PROPERTY(C, NoBiomeMaskState);
    QS_PROPERTY(C, BiomeMaskThreshold);
    QS_PROPERTY(C, BiomeMaskToMusicTag);
    QS_PROPERTY(C, BiomeMusicStates);
    QS_PROPERTY(C, CombatMusicNPCOverride);
    QS_PROPERTY(C, CombatFactionMusicStates);
    QS_PROPERTY(C, NoFactionCombatState);
    QS_PROPERTY(C, ExplicitStackTagsIgnored);
})
