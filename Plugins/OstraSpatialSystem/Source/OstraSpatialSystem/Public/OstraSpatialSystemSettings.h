#pragma once
// Which configuration asset lays out the spatial index's layers ([/Script/OstraSpatialSystem.OstraSpatialSystemSettings]
// of the game configuration).
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "OstraSpatialSystemConfig.h"

class UOstraSpatialSystemSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraSpatialSystemSettings, UDeveloperSettings)
public:
    // None: the index has no layers.
    TSoftObjectPtr<UOstraSpatialSystemConfig> Config;
};
