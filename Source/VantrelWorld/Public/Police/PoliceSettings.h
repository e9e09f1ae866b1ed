#pragma once
// The project's police settings ([/Script/VantrelWorld.PoliceSettings] of the "Game" configuration file). So far the
// reach of the crime alarm's search for responders; the squads, dialogues and pillories come with the police squads.
#include "Object/DeveloperSettings.h"

class UPoliceSettings : public UDeveloperSettings
{
    QS_CLASS(UPoliceSettings, UDeveloperSettings)
public:
    static const UPoliceSettings* Get();

    // Centimetres around the player's location in which a crime finds guards and other responders.
    float GuardSearchRange = 4000.0f;
    // Centimetres of height difference to the player beyond which an agent in range does not respond.
    float GuardSearchVerticalRange = 1200.0f;
};
