#pragma once
// The game's audio settings (configuration file "Game", section [/Script/Quillstone.QuillstoneAudioSettings]): the
// character audio data assets the audio cache loads, the world audio service's fade events and the unpause state
// event. Every reference is soft; an empty one, or one that does not load as its class, plays nothing.
#include "Audio/QuillstoneAudioTypes.h"
#include "Audio/AkAudioType.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

#include <map>

class UAudioAmbientMasksDataAsset;
class UAudioCharacterAnimationNotifyDataAsset;
class UAudioCharacterBaseDataAsset;
class UAudioCombatHitDataAsset;
class UAudioWeaponDataAsset;

class UQuillstoneAudioSettings : public UDeveloperSettings
{
    QS_CLASS(UQuillstoneAudioSettings, UDeveloperSettings)
public:
    // The settings as read from the configuration (the class's default object).
    static const UQuillstoneAudioSettings* Get();

    TSoftObjectPtr<UAudioCombatHitDataAsset> CombatHitDataAsset;
    TSoftObjectPtr<UAudioCharacterAnimationNotifyDataAsset> CharacterAnimationNotifyDataAsset;
    TSoftObjectPtr<UAudioCharacterBaseDataAsset> AudioCharacterBaseDataAsset;
    TSoftObjectPtr<UAudioWeaponDataAsset> AudioWeaponDataAsset;
    TSoftObjectPtr<UAudioAmbientMasksDataAsset> AmbientMasksDataAsset;
    TSoftObjectPtr<UAkAudioEvent> DefaultUnpauseStateEvent;
    // Posted on the global audio component as the picture fades (the world audio service, and the cache loads them).
    std::map<EAudioFadeState, TSoftObjectPtr<UAkAudioEvent>> AudioFadeEvents;
};
