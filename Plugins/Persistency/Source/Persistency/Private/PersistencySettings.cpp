#include "PersistencySettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPersistencySettings, "Persistency", [](auto& C) {
    C.Config("Game");
    C.ConfigProperty("AudioEventOnGameLoaded", &UPersistencySettings::AudioEventOnGameLoaded);
    C.ConfigProperty("ScreenshotRenderTexture", &UPersistencySettings::ScreenshotRenderTexture);
    C.ConfigProperty("SaveMenuStringTable", &UPersistencySettings::SaveMenuStringTable);
    C.ConfigProperty("AllSavesMinimalCooldown", &UPersistencySettings::AllSavesMinimalCooldown);
    C.ConfigProperty("AutosaveMinimalCooldown", &UPersistencySettings::AutosaveMinimalCooldown);
    C.ConfigProperty("AutomaticAutosaveMinimalCooldown", &UPersistencySettings::AutomaticAutosaveMinimalCooldown);
    C.ConfigProperty("PlayerMovementDistanceThreshold", &UPersistencySettings::PlayerMovementDistanceThreshold);
    C.ConfigProperty("SaveIconWidth", &UPersistencySettings::SaveIconWidth);
    C.ConfigProperty("SaveIconHeight", &UPersistencySettings::SaveIconHeight);
})
