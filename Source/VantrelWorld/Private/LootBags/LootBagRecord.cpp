/*
 * Writes the loot bags' record slots to a save archive and reads them back in the same layout: a
 * slot count, then for each slot its id, location, stack count and pairs of handle and quantity.
 * Free slots are written like the others, so slot positions survive a save. Both directions use
 * the same << operator, so a field changed in one must change in the other and in the byte
 * minimums.
 */
#include "LootBags/LootBagRecord.h"
#include "SaveArchiveBase.h"

#include <limits>

namespace
{
// A slot's least bytes: its id, its location and its stack count.
constexpr int64 MinSlotBytes = 4 + 3 * 8 + 4;
constexpr int64 StackBytes = 4 + 4;

bool CountFits(SaveArchiveBase& Archive, int32 Count, int64 MinElementBytes)
{
    if (Count < 0)
    {
        Archive.SetError("a negative count in the loot bags' record");
        return false;
    }
    return Archive.IsCountPlausible(Count, MinElementBytes);
}
} // namespace

bool LootBagRecord::Write(SaveArchiveBase& Archive, std::vector<FLootBagRecord>& Slots)
{
    if (Slots.size() > size_t(std::numeric_limits<int32>::max()))
    {
        Archive.SetError("more loot bags than their record can count");
        return false;
    }
    int32 Count = int32(Slots.size());
    Archive << Count;
    for (FLootBagRecord& Slot : Slots)
    {
        int32 Stacks = int32(Slot.Items.size());
        Archive << Slot.StorageId << Slot.Location << Stacks;
        for (auto& [Handle, Quantity] : Slot.Items)
        {
            Archive << Handle << Quantity;
        }
    }
    return !Archive.IsError();
}

// On false OutSlots may hold only part of the record, so the caller must not use it.
bool LootBagRecord::Read(SaveArchiveBase& Archive, std::vector<FLootBagRecord>& OutSlots)
{
    int32 Count = 0;
    Archive << Count;
    // Checked before the reserve, so a count the archive finds implausible allocates nothing: 3
    // slots take at least 3 * 32 = 96 bytes.
    if (Archive.IsError() || !CountFits(Archive, Count, MinSlotBytes))
    {
        return false;
    }
    OutSlots.clear();
    OutSlots.reserve(size_t(Count));
    for (int32 I = 0; I < Count && !Archive.IsError(); ++I)
    {
        FLootBagRecord& Slot = OutSlots.emplace_back();
        int32 Stacks = 0;
        Archive << Slot.StorageId << Slot.Location << Stacks;
        if (Archive.IsError() || !CountFits(Archive, Stacks, StackBytes))
        {
            return false;
        }
        Slot.Items.resize(size_t(Stacks));
        for (auto& [Handle, Quantity] : Slot.Items)
        {
            Archive << Handle << Quantity;
        }
    }
    return !Archive.IsError();
}
