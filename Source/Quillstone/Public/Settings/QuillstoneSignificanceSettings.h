#pragma once
// Switches of the significance management of lights and NPC audio (configuration file "Game"). Three console
// variables override them when changed.
#include "Object/DeveloperSettings.h"

class UQuillstoneSignificanceSettings : public UDeveloperSettings
{
    QS_CLASS(UQuillstoneSignificanceSettings, UDeveloperSettings)
public:
    UQuillstoneSignificanceSettings();

    // Master switch: the viewport client feeds the significance manager only when true.
    bool SignificanceEnabled = true;
    // Significance management of point lights' shadow casting.
    bool CastShadowEnabled = true;
    bool NPCAudioDistanceEnabled = true;
    // Distance (cm) at which NPC audio components are deactivated.
    float NPCAudioDistance = 800.0f;
};
