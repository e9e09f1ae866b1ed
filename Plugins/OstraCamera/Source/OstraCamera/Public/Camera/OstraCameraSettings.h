#pragma once
// The project-wide camera defaults (configuration file "Game", read through the class default object).
#include "Camera/OstraCameraTypes.h"
#include "Object/DeveloperSettings.h"

class UOstraCameraSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraCameraSettings, UDeveloperSettings)
public:
    UOstraCameraSettings();

    // Third-person modes tilt the view with the target's up axis.
    bool bUseActorUpForTPP = true;
    FAlphaBlendArgs CrouchBlendInArgs;
    FAlphaBlendArgs CrouchBlendOutArgs;
    FOstraCameraThirdPersonCollisionSettings DefaultThirdPersonCollisionSettings;
};
