#pragma once
// The settings module's service of the game instance. This least start of it begins the initialisation of the
// engine's settings object when the game instance starts (the settings pages and their string tables join it with
// the settings screens). The settings object outlives it: the initialisation runs once per process.
#include "Framework/Subsystems.h"

class UOstraSettingsSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UOstraSettingsSubsystem, UGameInstanceSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
};
