#pragma once
// Designers' tuning of the population (configuration file "Game"), read through the default object.
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UActorStub;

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
    // The class of the player character's stub (a class that is not a stub class makes none), and the AI and pawn
    // definitions its row carries (none when unset; the pawn definition only when it is a player definition).
    TSoftClassPtr<UActorStub> DefaultPlayerStubClass{FSoftObjectPath("/Script/Population.ActorStub")};
    TSoftClassPtr<UObject> DefaultPlayerAIDefinition;
    TSoftClassPtr<UObject> DefaultPlayerDefinition;
};
