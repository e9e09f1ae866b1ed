#pragma once
// Settings of the stats code.
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"

class UStatsConfig;

class UVantrelStatsSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelStatsSettings, UDeveloperSettings)
public:
    // "DisableProficiencyPenalties": items keep their stats without the proficiency.
    static bool ShouldDisableProficiencyPenalties();

    // The one way to the stats config (call it on the default object): loaded on first use and kept loaded for the
    // rest of the run; none while the reference is empty or does not load (the next call tries again).
    UStatsConfig* GetStatsConfig() const;

    TSoftObjectPtr<UStatsConfig> StatsConfig;

private:
    // Weak so that a run that tears its objects down (the tests' engines) never leaves it dangling.
    mutable TWeakObjectPtr<UStatsConfig> LoadedStatsConfig;
};
