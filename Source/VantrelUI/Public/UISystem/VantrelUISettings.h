#pragma once
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UCinematicDialogueWidget;
class UHUDVisibilityPreset;
class UQSActivatableWidget;

// The UI's project-wide configuration (configuration file "Game"), read through the default object.
class UVantrelUISettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelUISettings, UDeveloperSettings)
public:
    // The chapel widget that a shrine opens on the game-menu layer.
    TSoftClassPtr<UQSActivatableWidget> ChapelInteractionWidget;
    // The HUD preset pushed while a chapel scene runs.
    TSoftObjectPtr<UHUDVisibilityPreset> ChapelHudPreset;
    // The screen a dialogue opens (its choices, for a gameplay dialogue); no screen while unset.
    TSoftClassPtr<UCinematicDialogueWidget> DefaultCinematicDialogueWidget;
    // Seconds between the fade-outs of the other choice lines while a forced vampire urge is presented.
    float VampireUrgeChoiceFadeInterval = 0.0f;
};
