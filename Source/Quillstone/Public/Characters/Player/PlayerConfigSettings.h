#pragma once
// The player's project settings (configuration file "Game"). Declared with what the game's framework reads.
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UPlayerInputConfig;

class UPlayerConfigSettings : public UDeveloperSettings
{
    QS_CLASS(UPlayerConfigSettings, UDeveloperSettings)
public:
    // The input configuration; the player controller takes it when it is loaded and of this class.
    TSoftObjectPtr<UPlayerInputConfig> PlayerInputConfig;
};
