#pragma once
// The save record of the loot bags (from save version SavingLootBags on): an int32 count of slots, then per slot its
// StorageId (int32), Location (the archive's vector: three doubles) and Items (an int32 count, then per stack the
// item handle and the quantity, both int32). Apart from the service, so that tests and the save reader's fuzz entry
// read it alike.
#include "Core/CoreTypes.h"
#include "Core/Math.h"

#include <utility>
#include <vector>

class SaveArchiveBase;

struct FLootBagRecord
{
    // The loot storage id of the inventory that generated the loot; 0 marks a free slot.
    int32 StorageId = 0;
    // Where the loot lies: the body's feet, world centimetres.
    FVector Location;
    // The loot's stacks: a handle of the inventory service's saved handle table and its quantity.
    std::vector<std::pair<int32, int32>> Items;
    bool operator==(const FLootBagRecord&) const = default;
};

// Reading fails (the archive's error) on a negative count or one that the bytes left cannot hold.
namespace LootBagRecord
{
bool Write(SaveArchiveBase& Archive, std::vector<FLootBagRecord>& Slots);
bool Read(SaveArchiveBase& Archive, std::vector<FLootBagRecord>& OutSlots);
} // namespace LootBagRecord
