#pragma once
// Project-wide combat settings (configuration file "Game"). Declared with what the game's framework reads.
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UCombatConfig;

class UVantrelCombatSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelCombatSettings, UDeveloperSettings)
public:
    TSoftObjectPtr<UCombatConfig> Config;
};
