/*
 * Registers the settings class and exposes its fields as properties of the "Game" config, so the
 * cooldowns, movement threshold, icon size and asset references can be set there.
 */
#include "PersistencySettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPersistencySettings, "Persistency", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, AudioEventOnGameLoaded);
    QS_CONFIG_PROPERTY(C, ScreenshotRenderTexture);
    QS_CONFIG_PROPERTY(C, SaveMenuStringTable);
    QS_CONFIG_PROPERTY(C, AllSavesMinimalCooldown);
    QS_CONFIG_PROPERTY(C, AutosaveMinimalCooldown);
    QS_CONFIG_PROPERTY(C, AutomaticAutosaveMinimalCooldown);
    QS_CONFIG_PROPERTY(C, PlayerMovementDistanceThreshold);
    QS_CONFIG_PROPERTY(C, SaveIconWidth);
    QS_CONFIG_PROPERTY(C, SaveIconHeight);
})
