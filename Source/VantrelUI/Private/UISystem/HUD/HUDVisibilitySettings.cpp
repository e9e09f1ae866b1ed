/*
 * Registers the HUD visibility settings, whose whitelist comes from the Game config.
 */
#include "UISystem/HUD/HUDVisibilitySettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UHUDVisibilitySettings, "VantrelUI", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, WidgetsVisibleWhenHudHidden);
})
