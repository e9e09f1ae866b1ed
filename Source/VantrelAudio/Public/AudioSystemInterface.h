#pragma once
// The world audio service: two engine sound channels (music and ambience) that quests play plain sounds on, and the
// voice-over language. Looked up on the world by this class, never by its implementation. Game thread only.
#include "Framework/Subsystems.h"

class USoundBase;

// The channel PlaySound uses.
QS_ENUM(EAudioType, uint8, Music = 0, Ambient = 1)

class UAudioSystemInterface : public UWorldSubsystem
{
    QS_CLASS(UAudioSystemInterface, UWorldSubsystem)
public:
    // Stops the channel of AudioType, then plays Sound on it from its start at VolumeMultiplier; a null sound (or
    // one marked as garbage) only stops the channel. Needs the channels, which exist once the world began play.
    virtual void PlaySound(EAudioType AudioType, USoundBase* Sound, float VolumeMultiplier) = 0;
    // Called after the voice-over language of the cinematic settings changed.
    virtual void OnVoiceOverLanguageChanged() = 0;
};
