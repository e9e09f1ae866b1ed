#pragma once
// The engine's user-interface settings: the scale every widget is laid out with.
#include "Core/Math.h"
#include "Object/DeveloperSettings.h"

class UUserInterfaceSettings : public UDeveloperSettings
{
    QS_CLASS(UUserInterfaceSettings, UDeveloperSettings)
public:
    // The viewport's height (of its shortest side) at which one layout unit is one pixel.
    static constexpr float ReferenceHeight = 1080.0f;

    // Multiplies the viewport's DPI scale (the player's interface size); one that is not a positive number counts 1.
    float ApplicationScale = 1.0f;

    // Pixels per layout unit on a viewport of that size: ApplicationScale times its shortest side over
    // ReferenceHeight (ApplicationScale alone for a viewport of no area).
    float GetDPIScaleBasedOnSize(FIntPoint Size) const;
};
