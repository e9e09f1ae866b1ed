#pragma once
// The saved records of the community system and of its respawn service: plain data, written and read field by
// field through the save archive (counts uint16; a list past 65,535 items keeps its first 65,535, with a warning).
// Which fields a save holds follows its version: the community record exists from SavingCommunities on, skipped
// entries from NotSavingUnsavableCommunityEntries, respawn ids from SavingRespawnService, area records from
// SavingPopulationArea; the respawn record exists from SavingRespawnService on.
#include "CommunityEntry.h"
#include "Core/Name.h"

#include <array>
#include <span>
#include <vector>

class SaveArchiveBase;

// A population area's saved community state.
struct FCommunitySavedArea
{
    std::array<uint32, 4> Guid{};
    // Packed entries (see PackAreaEntries).
    std::vector<int32> PackedData;
    std::vector<uint32> DeadStubIds;
    bool operator==(const FCommunitySavedArea&) const = default;
};

// One entry of a saved table; bSkipped entries (marked not saved) carry nothing else.
struct FCommunitySavedEntry
{
    FName RowName;
    bool bSkipped = false;
    int16 CurrentPhaseIndex = -1;
    // Which of the lists below the save holds.
    FCommunityEntrySaveFlags SaveFlags;
    uint32 RespawnId = 0;
    std::vector<FCommunityMissingCount> MissingCounts;
    std::vector<uint32> FreeStubIds;
    std::vector<uint32> StubIds;
    bool operator==(const FCommunitySavedEntry&) const = default;
};

// The saved entries of one data source, found again by its object path.
struct FCommunitySavedTable
{
    FString SourcePath;
    std::vector<FCommunitySavedEntry> Entries;
    bool operator==(const FCommunitySavedTable&) const = default;
};

struct FCommunitySaveRecord
{
    uint8 AppliedHour = 0;
    std::vector<FCommunitySavedArea> Areas;
    std::vector<FCommunitySavedTable> Tables;

    // Writes what the archive's version holds; false when the archive failed.
    bool Write(SaveArchiveBase& Writer) const;
    // Reads what the save's version holds (nothing, successfully, before SavingCommunities); false for a save that
    // is damaged, a "Table" or "Entry" scope that cannot be entered among them. A value the game cannot have
    // written fails the archive naming the field and the value: an hour past 23, an area's packed entries that do not
    // unpack, a phase index below -1, save flags beyond the known ones, a death count of a phase below 0, a stub id
    // outside ActorStubIds' handed-out range.
    bool Read(SaveArchiveBase& Reader);
    bool operator==(const FCommunitySaveRecord&) const = default;
};

struct FCommunityRespawnSaveRecord
{
    uint32 NextRespawnId = 1;
    std::vector<uint32> ReadyIds;
    std::vector<uint32> QueuedIds;
    std::vector<uint8> QueuedHours;
    std::vector<uint32> NextDayIds;
    std::vector<uint32> WithdrawnIds;

    bool Write(SaveArchiveBase& Writer) const;
    // Reads nothing, successfully, before SavingRespawnService.
    bool Read(SaveArchiveBase& Reader);
    // What a load keeps of it: a queue of unequal id and hour counts is cut to the shorter and ordered by hours
    // (equal hours keeping their order); each withdrawn id leaves the first of the ready list, the next-day list
    // or the queue that holds it; the withdrawn list empties.
    void Settle();
    bool operator==(const FCommunityRespawnSaveRecord&) const = default;
};

// The words of an area's packed entries: word 0 the entry count; per entry a header (high 16 bits the word index of
// the next header, 0xFFFF for the last; low 16 bits the entry's position), its respawn id, (free count << 16 |
// stub count), its stub ids, its free ids. Empty, with a warning, when a count or index would not fit 16 bits.
std::vector<int32> PackAreaEntries(const std::vector<const FCommunityEntry*>& Entries);

// One entry of an area's packed words.
struct FPackedAreaEntry
{
    uint16 Position = 0;
    uint32 RespawnId = 0;
    std::vector<uint32> StubIds;
    std::vector<uint32> FreeStubIds;
    bool operator==(const FPackedAreaEntry&) const = default;
};

// The entries of words PackAreaEntries wrote, in their order; false, with Out empty, for words it cannot have written
// (a count past the end, a header that does not lead to the next one, words left over). Empty words hold no entry.
bool UnpackAreaEntries(std::span<const int32> Words, std::vector<FPackedAreaEntry>& Out);
