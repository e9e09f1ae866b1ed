#pragma once
// The generic tree's settings, read from the module's own configuration file "OstraGenericTree"; none declared yet.
#include "Object/DeveloperSettings.h"

class UOstraGenericTreeSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraGenericTreeSettings, UDeveloperSettings)
};
