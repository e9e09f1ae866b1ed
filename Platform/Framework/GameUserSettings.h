#pragma once
// The engine's user-settings object: one per process, of the class the engine configuration names.
#include "Object/Object.h"

class UGameUserSettings : public UObject
{
    QS_CLASS(UGameUserSettings, UObject)
public:
    virtual void LoadSettings(bool bForceReload = false) { LoadConfig(); }
    virtual void SaveSettings() { SaveConfig(); }
    virtual void ApplySettings(bool bCheckForCommandLineOverrides) {}
};
