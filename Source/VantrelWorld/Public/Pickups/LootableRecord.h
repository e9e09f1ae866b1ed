#pragma once
// The save record of the picked-up lootables (from save version SavingLootables on): an unsigned 16-bit count, then
// per record 8 bytes: the lootable's identifier (4 bytes, little-endian), bRegenerates, RegenerationDay, a reserved
// byte and a padding byte (both 0). Apart from the service, so that tests and the save reader's fuzz entry read it
// alike.
#include "Core/CoreTypes.h"

#include <vector>

class SaveArchiveBase;

struct FPickedLootableRecord
{
    uint32 LootableId = 0;
    bool bRegenerates = false;
    // The day (modulo 256) from which it is due to grow back.
    uint8 RegenerationDay = 0;
    uint8 Reserved = 0;
    bool operator==(const FPickedLootableRecord&) const = default;
};

// Writing fails (with the archive's error) above 65,535 records; reading fails on a count the bytes left cannot hold.
namespace LootableRecord
{
bool Write(SaveArchiveBase& Archive, const std::vector<FPickedLootableRecord>& Records);
bool Read(SaveArchiveBase& Archive, std::vector<FPickedLootableRecord>& OutRecords);
// A record taken on its day is due from RegenerationDay on, compared across the 8-bit wrap: due while
// (Day - RegenerationDay) modulo 256 is below 128.
constexpr bool IsDue(uint8 Day, uint8 RegenerationDay) { return uint8(Day - RegenerationDay) < 128; }
} // namespace LootableRecord
