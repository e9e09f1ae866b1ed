#pragma once
// The engine's user-interface settings: the scale every widget is laid out with.
#include "Object/DeveloperSettings.h"

class UUserInterfaceSettings : public UDeveloperSettings
{
    QS_CLASS(UUserInterfaceSettings, UDeveloperSettings)
public:
    float ApplicationScale = 1.0f;
};
