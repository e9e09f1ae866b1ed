#pragma once
// Settings of the debug tools (configuration file "Game"). Nothing in the running game reads them.
#include "Object/DeveloperSettings.h"
#include "Object/FilePath.h"
#include "Object/SubclassOf.h"

class UGameplayEffect;

class UVantrelDebugSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelDebugSettings, UDeveloperSettings)
public:
    // The program on the development machine that receives the remote debug interface.
    FFilePath NetImGuiServerPath;
    // The effect debug tools apply to kill a character.
    TSubclassOf<UGameplayEffect> KillEffectClass;
};
