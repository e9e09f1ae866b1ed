#pragma once
// The HUD's project configuration (configuration file "Game"), read through the default object.
#include "Object/DeveloperSettings.h"
#include "Tags/GameplayTagContainer.h"

class UHUDVisibilitySettings : public UDeveloperSettings
{
    QS_CLASS(UHUDVisibilitySettings, UDeveloperSettings)
public:
    // The HUD elements that stay while the player has hidden the HUD, matched exactly (a child tag listed here does
    // not keep its parent's element).
    FGameplayTagContainer WidgetsVisibleWhenHudHidden;
};
