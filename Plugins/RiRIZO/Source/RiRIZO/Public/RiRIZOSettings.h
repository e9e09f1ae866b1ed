#pragma once
// The keyboard-layout remap's project settings (configuration file "Game", section "/Script/RiRIZO.RiRIZOSettings").
#include "Object/DeveloperSettings.h"

class URiRIZOSettings : public UDeveloperSettings
{
    QS_CLASS(URiRIZOSettings, UDeveloperSettings)
public:
    // Off: keys are read and shown as they are, whatever the layout.
    bool bEnableInGame = true;
    // A number-row key that types a digit with Caps Lock on shows the digit (a French layout's).
    bool bPreferShiftedNumbers = false;
    // Characters shown in their own (lower) case; every other one below U+0587 is shown in upper case.
    FString LowercaseCharacters = "ßàùéè";
};
