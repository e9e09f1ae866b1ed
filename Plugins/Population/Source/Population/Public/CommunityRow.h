#pragma once
// The community row that made a stub: one group of characters of a community table. Declared with what the characters
// read; the rest of the row waits until the population exists.
#include "Object/ObjectMacros.h"
#include "Object/SoftObjectPtr.h"

class UAnimMontage;

// How a pawn is brought into the world.
QS_ENUM(ESpawnStyle, uint8, Hidden = 0, Animation = 1, Instant = 2, Auto = 3)

struct FCommunityRow
{
    ESpawnStyle SpawnStyle = ESpawnStyle::Hidden;
    // Played as the pawn appears, before the definition's own.
    TSoftObjectPtr<UAnimMontage> SpawnMontage;
};
