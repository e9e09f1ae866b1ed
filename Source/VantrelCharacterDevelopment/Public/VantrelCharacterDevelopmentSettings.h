#pragma once
// Settings of character development.
#include "Object/DeveloperSettings.h"

class UVantrelCharacterDevelopmentSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelCharacterDevelopmentSettings, UDeveloperSettings)
public:
    // "ov.PlayerLevelOverride": above 0 sets the player's level on start.
    static int32 GetPlayerLevelOverride();
    // Sets it with the set-by-code priority.
    static void SetPlayerLevelOverride(int32 NewLevel);
};
