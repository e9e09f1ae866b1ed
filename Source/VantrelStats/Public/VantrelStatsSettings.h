#pragma once
// Settings of the stats code.
#include "Object/DeveloperSettings.h"

class UVantrelStatsSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelStatsSettings, UDeveloperSettings)
public:
    // "DisableProficiencyPenalties": items keep their stats without the proficiency.
    static bool ShouldDisableProficiencyPenalties();
};
