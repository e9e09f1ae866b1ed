#pragma once
// Values that a spawner hands the population with each NPC it asks for: hostility, respawn rule and level.
#include "Object/ObjectMacros.h"

#include <optional>

// The hostility of a spawned NPC towards the player: its definition's own, or forced.
QS_ENUM(EHostileOverride, uint8, Default = 0, Hostile = 1, Neutral = 2)
// When a dead NPC of a spawner's slot comes back.
QS_ENUM(ERespawnType, uint8, None = 0, OnActivation = 1, OnSignal = 2)
QS_ENUM(ESpawnLevelModifier, uint8, Easy = 0, Normal = 1, Hard = 2, VeryHard = 3, Overpowered = 4)

// The character level of a spawned NPC: a modifier of the area's level and optional bounds on the result.
struct FSpawnLevelSettings
{
    QS_STRUCT(FSpawnLevelSettings)

    ESpawnLevelModifier LevelModifier = ESpawnLevelModifier::Normal;
    std::optional<float> MinLevel;
    std::optional<float> MaxLevel;
};
