#pragma once
// Passed with a dash's event to an AI-driven character: with bCustomizeDash its DashCustomConfig replaces the
// character's own dash configuration for that dash.
#include "Data/EnemyConfig.h"

class UVantrelAIDashOverrideConfig : public UObject
{
    QS_CLASS(UVantrelAIDashOverrideConfig, UObject)
public:
    bool bCustomizeDash = false;
    FDashConfig DashCustomConfig;
};
