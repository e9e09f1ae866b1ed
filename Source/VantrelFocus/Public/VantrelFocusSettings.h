#pragma once
// Which configuration asset focus abilities use (configuration file "Game"), read through the default object.
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UVantrelFocusConfig;

class UVantrelFocusSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelFocusSettings, UDeveloperSettings)
public:
    // None leaves focus abilities without configuration.
    TSoftObjectPtr<UVantrelFocusConfig> Config;
};
