#pragma once
// The game audio module's settings (configuration file "Game", section [/Script/VantrelAudio.VantrelAudioSettings]):
// the music data asset and the sounds of the character-development videos. Soft references: empty, or one that does
// not load as its class, plays nothing.
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

#include <map>

class UAkAudioEvent;
class UAudioMusicDataAsset;
class UMediaSource;

class UVantrelAudioSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelAudioSettings, UDeveloperSettings)
public:
    TSoftObjectPtr<UAudioMusicDataAsset> AudioMusicDataAsset;
    // The event posted when a character-development video plays, by the video.
    std::map<TSoftObjectPtr<UMediaSource>, TSoftObjectPtr<UAkAudioEvent>> CharacterDevelopmentVideoSounds;
};
