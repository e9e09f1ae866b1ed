#pragma once
// A combat value that grows with the character's level: one entry per level, level 1 first.
#include "Object/Object.h"

#include <vector>

struct FCombatValueForLevel
{
    QS_STRUCT(FCombatValueForLevel)
    float Value = 0.0f;
};

struct FCombatValuesPerLevel
{
    QS_STRUCT(FCombatValuesPerLevel)
    std::vector<FCombatValueForLevel> Entries;

    // The entry of level trunc(Level) clamped to the entries (level 1 or below reads the first, a level beyond the
    // last reads the last); 0 without entries.
    float GetValueForLevel(float Level) const;
};
