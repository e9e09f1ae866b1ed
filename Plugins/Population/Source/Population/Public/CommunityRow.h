#pragma once
// The community row that made a stub: one group of characters of a community table. Declared with what the characters
// read; the rest of the row waits until the population exists.
#include "Object/ObjectMacros.h"
#include "Object/SoftObjectPtr.h"

class UAnimMontage;
class UObject;

// How a pawn is brought into the world.
QS_ENUM(ESpawnStyle, uint8, Hidden = 0, Animation = 1, Instant = 2, Auto = 3)

struct FCommunityRow
{
    ESpawnStyle SpawnStyle = ESpawnStyle::Hidden;
    // Played as the pawn appears, before the definition's own.
    TSoftObjectPtr<UAnimMontage> SpawnMontage;
    // Made for a population-area entry of kind Crowd: the row's stubs go to the world's crowd.
    bool bCrowdRow = false;
    // The entry's population extension object (the crowd's spawn data: its tags and name say whether its NPCs are
    // a threat); null for none.
    UObject* PopulationExtension = nullptr;
};
