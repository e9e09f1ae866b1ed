/*
 * Stores the list of picked-up lootables as a 16-bit count followed by eight bytes per record: a
 * 32-bit id, a regeneration flag, a day and two zero bytes. Read has to take the fields in the
 * order in which Write puts them.
 */
#include "Pickups/LootableRecord.h"
#include "SaveArchiveBase.h"

#include <limits>

bool LootableRecord::Write(SaveArchiveBase& Archive, const std::vector<FPickedLootableRecord>& Records)
{
    if (Records.size() > std::numeric_limits<uint16>::max())
    {
        Archive.SetError("more picked-up lootables than their record can count");
        return false;
    }
    uint16 Count = uint16(Records.size());
    Archive << Count;
    for (const FPickedLootableRecord& Record : Records)
    {
        uint32 Id = Record.LootableId;
        uint8 Bytes[4] = {uint8(Record.bRegenerates ? 1 : 0), Record.RegenerationDay, 0, 0};
        Archive << Id;
        Archive.SerializeBytes(Bytes, 4);
    }
    return !Archive.IsError();
}

bool LootableRecord::Read(SaveArchiveBase& Archive, std::vector<FPickedLootableRecord>& OutRecords)
{
    uint16 Count = 0;
    Archive << Count;
    // Eight is the size of one stored record, so a count the archive finds implausible is refused
    // before it sizes the allocation, and OutRecords stays untouched.
    if (Archive.IsError() || !Archive.IsCountPlausible(Count, 8))
    {
        return false;
    }
    OutRecords.clear();
    OutRecords.reserve(Count);
    for (uint16 I = 0; I < Count; ++I)
    {
        FPickedLootableRecord Record;
        uint8 Bytes[4] = {};
        Archive << Record.LootableId;
        Archive.SerializeBytes(Bytes, 4);
        Record.bRegenerates = Bytes[0] != 0;
        Record.RegenerationDay = Bytes[1];
        OutRecords.push_back(Record);
    }
    return !Archive.IsError();
}
