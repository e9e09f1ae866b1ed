#pragma once
// The designer-tunable values of saving, read from the configuration file "Game", section
// [/Script/Persistency.PersistencySettings], into the class default object. Read through
// GetDefault<UPersistencySettings>(); nothing writes them at run time.
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UPersistencySettings : public UDeveloperSettings
{
    QS_CLASS(UPersistencySettings, UDeveloperSettings)
public:
    // Audio event posted after a successful load; loaded once when the save system starts.
    TSoftObjectPtr<UObject> AudioEventOnGameLoaded;
    // Not read by the save system.
    TSoftObjectPtr<UObject> ScreenshotRenderTexture;
    // Not read by the save system.
    TSoftObjectPtr<UObject> SaveMenuStringTable;
    // Seconds in the idle stage after a save before any new save may start; also the cooldown shown.
    float AllSavesMinimalCooldown = 3.0f;
    // Seconds; not read by the save system.
    float AutosaveMinimalCooldown = 15.0f;
    // Seconds counted toward the periodic autosave that must be exceeded before it runs.
    float AutomaticAutosaveMinimalCooldown = 180.0f;
    // Centimetres the player's pawn must have moved since the last save for the periodic autosave.
    float PlayerMovementDistanceThreshold = 100.0f;
    // The box, in pixels, that a save thumbnail is scaled to fit.
    float SaveIconWidth = 320.0f;
    float SaveIconHeight = 180.0f;
};
