#pragma once
// Designers' tuning of the population (configuration file "Game"), read through the default object.
#include "Object/DeveloperSettings.h"

class UPopulationSettings : public UDeveloperSettings
{
    QS_CLASS(UPopulationSettings, UDeveloperSettings)
public:
    // Levels that spawned NPCs stand above the player inside a region's level range (normal NPCs, bosses), and
    // above the player once the player has outgrown the region.
    int16 SpawnLevelOffsetNormal = 0;
    int16 SpawnLevelOffsetBosses = 0;
    int16 SpawnLevelOffsetNormalOutscaled = 0;
    int16 SpawnLevelOffsetBossesOutscaled = 0;
};
