#pragma once
// Per-user settings of the game clock.
#include "Object/DeveloperSettings.h"

class UTimeSystemUserSettings : public UDeveloperSettings
{
    QS_CLASS(UTimeSystemUserSettings, UDeveloperSettings)
public:
    // Phase transitions run behind the loading screen; when false they are applied at once.
    bool bEnableTimeSkipLoadingScreen = true;
};
