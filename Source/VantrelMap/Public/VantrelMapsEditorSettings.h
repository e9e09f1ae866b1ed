#pragma once
// The map's debugging switches (configuration file "Editor").
#include "Object/DeveloperSettings.h"

class UVantrelMapsEditorSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelMapsEditorSettings, UDeveloperSettings)
public:
    // Discovering a region enables every quest start there, not only the small points of interest.
    bool DebugShowAllMappins = false;
    // Draws the paths to the tracked pins.
    bool DrawPathToTrackedMappins = false;

    // The hovering pin's debug information is never shown in this build.
    static bool ShouldDisplayMappinDebugInfo() { return false; }
    // The setting or "Map.DrawPathToTrackedMappin".
    bool ShouldDrawPathToTrackedMappins() const;
};
