#pragma once
// The state of one roll of the inventory service: the generation record and its two streams.
#include "InventorySubsystem.h"
#include "Loot/LootTypes.h"
#include "Core/Random.h"

struct UInventorySubsystem::FRollContext
{
    FLootGenerationData& Data;
    FRandomStream Decisions;
    FRandomStream Yields;
    int32 PlayerLevel = 0;
    // A store's roll: the one-candidate pick is a plain weighted draw.
    bool bPlainPick = false;
};
