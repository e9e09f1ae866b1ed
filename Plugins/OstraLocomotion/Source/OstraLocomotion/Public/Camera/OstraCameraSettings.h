#pragma once
// Camera settings of the locomotion plug-in (configuration file "Game"). Declared with what the game's
// player controller reads.
#include "Object/DeveloperSettings.h"

class UOstraCameraSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraCameraSettings, UDeveloperSettings)
public:
    // Under custom gravity the third-person camera keeps the character's up as its up.
    bool bUseActorUpForTPP = false;
};
