/*
 * Moves the community and respawn records to and from a save archive, and packs an area's entries
 * into a flat list of 32-bit words. Each Read takes its fields in exactly the order Write puts
 * them, with the same version checks, so a change to one side needs its counterpart on the other
 * and a new version for added fields. Community data is checked while it is read, and a bad value
 * sets the archive's error and ends the load. Respawn lists are read as they are and put in order
 * later by Settle. PackAreaEntries and UnpackAreaEntries share one word layout, and the community
 * Read unpacks each area once to check it.
 */
#include "CommunitySaveRecords.h"

#include "ActorIdCounters.h"
#include "CommunityHelpers.h"

#include "PopulationLog.h"
#include "Core/StringUtils.h"
#include "SaveArchiveBase.h"

#include <algorithm>
#include <numeric>

namespace
{
// The largest value of the 16-bit count that precedes each list.
constexpr size_t MaxSavedItems = 65535;
// Stands in the save where a skipped entry's row name would be. Existing saves contain it, so a
// changed text would make Read take their skipped entries for whole ones.
const FName SkipEntryName("__SkipEntry");

// The count a saved list is written with: a longer list keeps its first 65,535 items.
uint16 SavedCount(size_t Size, const char* What)
{
    if (Size > MaxSavedItems)
    {
        QS_LOG(LogPopulation, Warning, "Community save: %s holds %zu items; only the first %zu are saved", What, Size, MaxSavedItems);
        return uint16(MaxSavedItems);
    }
    return uint16(Size);
}

// Writes the count, then that many items. Each item is copied first because the archive's << also
// serves for reading and the source list is const.
template <typename T>
void WriteList(SaveArchiveBase& Writer, const std::vector<T>& Items, const char* What)
{
    uint16 Count = SavedCount(Items.size(), What);
    Writer << Count;
    for (size_t Index = 0; Index < Count; ++Index)
    {
        T Item = Items[Index];
        Writer << Item;
    }
}

template <typename T>
bool ReadList(SaveArchiveBase& Reader, std::vector<T>& Items)
{
    uint16 Count = 0;
    Reader << Count;
    // Checked before the resize, so that a damaged count does not decide how much memory is
    // requested.
    if (Reader.IsError() || !Reader.IsCountPlausible(Count, int64(sizeof(T))))
    {
        return false;
    }
    Items.resize(Count);
    for (T& Item : Items)
    {
        Reader << Item;
    }
    return !Reader.IsError();
}

void WriteMissing(SaveArchiveBase& Writer, const std::vector<FCommunityMissingCount>& Counts)
{
    uint16 Count = SavedCount(Counts.size(), "an entry's death counts");
    Writer << Count;
    for (size_t Index = 0; Index < Count; ++Index)
    {
        FCommunityMissingCount Item = Counts[Index];
        Writer << Item.PhaseIndex << Item.Count;
    }
}

bool ReadMissing(SaveArchiveBase& Reader, std::vector<FCommunityMissingCount>& Counts)
{
    uint16 Count = 0;
    Reader << Count;
    if (Reader.IsError() || !Reader.IsCountPlausible(Count, 4))
    {
        return false;
    }
    Counts.resize(Count);
    for (FCommunityMissingCount& Item : Counts)
    {
        Reader << Item.PhaseIndex << Item.Count;
    }
    // The counts are looked up in phase order; a damaged save may not keep it.
    std::stable_sort(Counts.begin(), Counts.end(), [](const auto& A, const auto& B) { return A.PhaseIndex < B.PhaseIndex; });
    return !Reader.IsError();
}

// Compares the archive's own version, so the same test picks the fields when writing and when
// reading.
bool AtLeast(const SaveArchiveBase& Archive, ESaveVersion Version) { return uint16(Archive.GetSaveVersion()) >= uint16(Version); }

// The community record refuses its load: the field and its value in the archive's error.
bool RefuseCommunityRecord(SaveArchiveBase& Reader, const FString& Why)
{
    // An error already set is kept, since the first one is closest to the cause. The result is
    // false in either case, so callers can return it directly.
    if (!Reader.IsError())
    {
        Reader.SetError("community record: " + Why);
    }
    return false;
}

// Every id of the list names a stub the id service can have handed out; the first that does not refuses the load.
bool AreCommunityStubIds(SaveArchiveBase& Reader, std::span<const uint32> Ids, const FString& Where)
{
    for (size_t Index = 0; Index < Ids.size(); ++Index)
    {
        if (!ActorStubIds::IsHandedOut(Ids[Index]))
        {
            return RefuseCommunityRecord(Reader, QS::Printf("%s[%d] %u is not a stub id (%s)", Where.c_str(), int32(Index), Ids[Index],
                                                            ActorStubIds::DescribeHandedOut().c_str()));
        }
    }
    return true;
}

// What an entry's read fields may hold: a phase from -1 (none), the known save flags, death counts of phases from 0,
// stub ids the id service hands out.
bool IsCommunityEntrySound(SaveArchiveBase& Reader, const FCommunitySavedEntry& Entry, const FString& Where)
{
    constexpr FCommunityEntrySaveFlags KnownFlags{ECommunityEntrySaveFlag::Stubs, ECommunityEntrySaveFlag::RespawnAndMissing};
    if (Entry.CurrentPhaseIndex < -1)
    {
        return RefuseCommunityRecord(Reader, QS::Printf("%s: phase index %d is below -1 (none)", Where.c_str(), int32(Entry.CurrentPhaseIndex)));
    }
    // An unknown flag could stand for a block of data that Read does not know how to take in, so
    // the entry is refused rather than read out of step.
    if (Entry.SaveFlags.GetBits() & ~KnownFlags.GetBits())
    {
        return RefuseCommunityRecord(Reader, QS::Printf("%s: save flags 0x%02x hold bits beyond 0x%02x", Where.c_str(), uint32(Entry.SaveFlags.GetBits()),
                                                        uint32(KnownFlags.GetBits())));
    }
    for (const FCommunityMissingCount& Missing : Entry.MissingCounts)
    {
        if (Missing.PhaseIndex < 0)
        {
            return RefuseCommunityRecord(Reader, QS::Printf("%s: a death count of phase %d, below 0", Where.c_str(), int32(Missing.PhaseIndex)));
        }
    }
    return AreCommunityStubIds(Reader, Entry.FreeStubIds, Where + ": FreeStubIds") && AreCommunityStubIds(Reader, Entry.StubIds, Where + ": StubIds");
}
} // namespace

// Order in the archive: applied hour, area count, table count, area bodies, then one section per
// table with a section per entry inside. The area count and bodies are left out together for
// versions before areas were saved.
bool FCommunitySaveRecord::Write(SaveArchiveBase& Writer) const
{
    const bool bAreas = AtLeast(Writer, ESaveVersion::SavingPopulationArea);
    const bool bRespawnIds = AtLeast(Writer, ESaveVersion::SavingRespawnService);
    // Older saves held every entry whole.
    const bool bSkips = AtLeast(Writer, ESaveVersion::NotSavingUnsavableCommunityEntries);
    uint8 Hour = AppliedHour;
    Writer << Hour;
    std::vector<const FCommunitySavedArea*> Written;
    for (const FCommunitySavedArea& Area : Areas)
    {
        // The first packed word is the entry count. An area whose data is empty (packing was
        // refused) or starts with 0 is left out whole, with its dead stub ids.
        if (!Area.PackedData.empty() && Area.PackedData.front() != 0)
        {
            Written.push_back(&Area);
        }
    }
    uint16 AreaCount = SavedCount(Written.size(), "the area records");
    if (bAreas)
    {
        Writer << AreaCount;
    }
    uint16 TableCount = SavedCount(Tables.size(), "the community tables");
    Writer << TableCount;
    if (bAreas)
    {
        for (size_t Index = 0; Index < AreaCount; ++Index)
        {
            // A copy, as << needs words it may change.
            std::array<uint32, 4> Guid = Written[Index]->Guid;
            for (uint32& Word : Guid)
            {
                Writer << Word;
            }
            WriteList(Writer, Written[Index]->PackedData, "an area's packed entries");
            WriteList(Writer, Written[Index]->DeadStubIds, "an area's dead stubs");
        }
    }
    for (size_t TableIndex = 0; TableIndex < TableCount; ++TableIndex)
    {
        const FCommunitySavedTable& Table = Tables[TableIndex];
        SaveSection TableScope(Writer, FName("Table"));
        if (!TableScope)
        {
            return false;
        }
        uint16 EntryCount = SavedCount(Table.Entries.size(), "a table's entries");
        FString Path = Table.SourcePath;
        Writer << EntryCount << Path;
        for (size_t EntryIndex = 0; EntryIndex < EntryCount; ++EntryIndex)
        {
            const FCommunitySavedEntry& Entry = Table.Entries[EntryIndex];
            SaveSection EntryScope(Writer, FName("Entry"));
            if (!EntryScope)
            {
                return false;
            }
            // For a version that does not know skipping, the entry is written in full under its
            // own row name.
            const bool bSkip = Entry.bSkipped && bSkips;
            FName Name = bSkip ? SkipEntryName : Entry.RowName;
            Writer << Name;
            // Nothing follows the marker name, and Read likewise goes on to the next entry after
            // it.
            if (bSkip)
            {
                continue;
            }
            int16 Phase = Entry.CurrentPhaseIndex;
            uint8 Flags = Entry.SaveFlags.GetBits();
            Writer << Phase << Flags;
            // The flags written just before tell Read which of the next two blocks are present, so
            // they must precede them and match what is written.
            if (Entry.SaveFlags.Has(ECommunityEntrySaveFlag::RespawnAndMissing))
            {
                if (bRespawnIds)
                {
                    uint32 RespawnId = Entry.RespawnId;
                    Writer << RespawnId;
                }
                WriteMissing(Writer, Entry.MissingCounts);
            }
            if (Entry.SaveFlags.Has(ECommunityEntrySaveFlag::Stubs))
            {
                WriteList(Writer, Entry.FreeStubIds, "an entry's free ids");
                WriteList(Writer, Entry.StubIds, "an entry's stub ids");
            }
        }
    }
    return !Writer.IsError();
}

// Fills this record in place and may leave it half filled when it returns false, so a failed
// record must not be applied. A save older than the first community version succeeds with nothing
// read.
bool FCommunitySaveRecord::Read(SaveArchiveBase& Reader)
{
    if (!AtLeast(Reader, ESaveVersion::SavingCommunities))
    {
        return true;
    }
    const bool bAreas = AtLeast(Reader, ESaveVersion::SavingPopulationArea);
    const bool bSkips = AtLeast(Reader, ESaveVersion::NotSavingUnsavableCommunityEntries);
    const bool bRespawnIds = AtLeast(Reader, ESaveVersion::SavingRespawnService);
    Reader << AppliedHour;
    // The error test comes first, so that a value from a failed read is not reported as a bad
    // hour.
    if (!Reader.IsError() && AppliedHour > 23)
    {
        return RefuseCommunityRecord(Reader, QS::Printf("the applied hour %u is not an hour of the day (0 to 23)", uint32(AppliedHour)));
    }
    uint16 AreaCount = 0;
    if (bAreas)
    {
        Reader << AreaCount;
    }
    uint16 TableCount = 0;
    Reader << TableCount;
    // An area takes at least 20 bytes: four 4-byte id words and two 2-byte list counts. Without
    // areas in this version, AreaCount is still 0 here.
    if (Reader.IsError() || !Reader.IsCountPlausible(AreaCount, 20) || !Reader.IsCountPlausible(TableCount, 1))
    {
        return false;
    }
    Areas.resize(AreaCount);
    for (FCommunitySavedArea& Area : Areas)
    {
        for (uint32& Word : Area.Guid)
        {
            Reader << Word;
        }
        if (!ReadList(Reader, Area.PackedData) || !ReadList(Reader, Area.DeadStubIds))
        {
            return false;
        }
        // The packed entries are unpacked when the area starts: words it could not have written, or ids of no stub,
        // are refused now, while the slot can still be kept.
        const FString Where = QS::Printf("area %d", int32(&Area - Areas.data()));
        // Used for checking only; the record keeps PackedData in its packed form.
        std::vector<FPackedAreaEntry> Packed;
        if (!UnpackAreaEntries(Area.PackedData, Packed))
        {
            return RefuseCommunityRecord(Reader, Where + ": its packed entries are not words the game writes");
        }
        for (const FPackedAreaEntry& Entry : Packed)
        {
            const FString Of = QS::Printf("%s: packed entry %d", Where.c_str(), int32(Entry.Position));
            if (!AreCommunityStubIds(Reader, Entry.StubIds, Of + ": StubIds") || !AreCommunityStubIds(Reader, Entry.FreeStubIds, Of + ": FreeStubIds"))
            {
                return false;
            }
        }
        // These ids lie outside the packed words, so the loop above has not covered them.
        if (!AreCommunityStubIds(Reader, Area.DeadStubIds, Where + ": DeadStubIds"))
        {
            return false;
        }
    }
    Tables.resize(TableCount);
    for (FCommunitySavedTable& Table : Tables)
    {
        SaveSection TableScope(Reader, FName("Table"));
        if (!TableScope)
        {
            return false;
        }
        uint16 EntryCount = 0;
        Reader << EntryCount << Table.SourcePath;
        if (Reader.IsError() || !Reader.IsCountPlausible(EntryCount, 1))
        {
            return false;
        }
        Table.Entries.resize(EntryCount);
        for (FCommunitySavedEntry& Entry : Table.Entries)
        {
            SaveSection EntryScope(Reader, FName("Entry"));
            if (!EntryScope)
            {
                return false;
            }
            Reader << Entry.RowName;
            // The marker counts only in versions that write it. A skipped entry keeps its defaults
            // apart from the name and the mark.
            if (bSkips && Entry.RowName == SkipEntryName)
            {
                Entry.bSkipped = true;
                continue;
            }
            // Read as a raw byte first; bits beyond the known ones are refused further down, after
            // the blocks that the known flags announce.
            uint8 Flags = 0;
            Reader << Entry.CurrentPhaseIndex << Flags;
            Entry.SaveFlags = FCommunityEntrySaveFlags::FromBits(Flags);
            if (Entry.SaveFlags.Has(ECommunityEntrySaveFlag::RespawnAndMissing))
            {
                if (bRespawnIds)
                {
                    Reader << Entry.RespawnId;
                }
                if (!ReadMissing(Reader, Entry.MissingCounts))
                {
                    return false;
                }
            }
            // Free ids come before stub ids, as in Write. The packed area words hold the two lists
            // the other way round.
            if (Entry.SaveFlags.Has(ECommunityEntrySaveFlag::Stubs) && (!ReadList(Reader, Entry.FreeStubIds) || !ReadList(Reader, Entry.StubIds)))
            {
                return false;
            }
            // Checked entry by entry, so the message can name the table and row, and reading stops
            // at the first bad one.
            if (Reader.IsError() ||
                !IsCommunityEntrySound(Reader, Entry, QS::Printf("%s entry %s", Table.SourcePath.c_str(), Entry.RowName.ToString().c_str())))
            {
                return false;
            }
        }
    }
    return !Reader.IsError();
}

// The stored lists go out as they are, withdrawn ids included; Settle removes those after the
// load.
bool FCommunityRespawnSaveRecord::Write(SaveArchiveBase& Writer) const
{
    uint32 Next = NextRespawnId;
    Writer << Next;
    WriteList(Writer, ReadyIds, "the ready respawn ids");
    WriteList(Writer, QueuedIds, "the queued respawn ids");
    WriteList(Writer, QueuedHours, "the queued respawn hours");
    WriteList(Writer, NextDayIds, "the next-day respawn ids");
    WriteList(Writer, WithdrawnIds, "the withdrawn respawn ids");
    return !Writer.IsError();
}

bool FCommunityRespawnSaveRecord::Read(SaveArchiveBase& Reader)
{
    if (!AtLeast(Reader, ESaveVersion::SavingRespawnService))
    {
        return true;
    }
    Reader << NextRespawnId;
    // The chain stops at the first list that fails, leaving the later ones unread. The lengths of
    // QueuedIds and QueuedHours are not compared here; Settle does that.
    return !Reader.IsError() && ReadList(Reader, ReadyIds) && ReadList(Reader, QueuedIds) && ReadList(Reader, QueuedHours) &&
           ReadList(Reader, NextDayIds) && ReadList(Reader, WithdrawnIds);
}

// Makes loaded lists fit for use: ids and hours of equal length, hours ascending, withdrawn ids
// gone.
void FCommunityRespawnSaveRecord::Settle()
{
    // Only complete pairs are kept; ids without hours, or hours without an id, are dropped.
    const size_t Queued = std::min(QueuedIds.size(), QueuedHours.size());
    std::vector<size_t> Order(Queued);
    // Sorts positions rather than values, so that both lists can be rearranged alike. Ids {7, 8,
    // 9} with hours {6, 4, 6} give the order 1, 0, 2, hence ids {8, 7, 9} and hours {4, 6, 6};
    // equal hours keep their sequence.
    std::iota(Order.begin(), Order.end(), size_t(0));
    std::stable_sort(Order.begin(), Order.end(), [&](size_t A, size_t B) { return QueuedHours[A] < QueuedHours[B]; });
    std::vector<uint32> Ids;
    std::vector<uint8> Hours;
    for (const size_t Index : Order)
    {
        Ids.push_back(QueuedIds[Index]);
        Hours.push_back(QueuedHours[Index]);
    }
    QueuedIds = std::move(Ids);
    QueuedHours = std::move(Hours);
    for (const uint32 Id : WithdrawnIds)
    {
        // One withdrawn id takes out one occurrence, looked for in the ready list, then the
        // next-day list, then the queue.
        if (CommunityHelpers::RemoveFirstId(ReadyIds, Id) || CommunityHelpers::RemoveFirstId(NextDayIds, Id))
        {
            continue;
        }
        if (const auto It = std::find(QueuedIds.begin(), QueuedIds.end(), Id); It != QueuedIds.end())
        {
            // The hours go first, because erasing from QueuedIds invalidates the iterator this
            // position is computed from.
            QueuedHours.erase(QueuedHours.begin() + (It - QueuedIds.begin()));
            QueuedIds.erase(It);
        }
    }
    WithdrawnIds.clear();
}

// Layout: word 0 is the entry count; each entry then has a header, its respawn id, a word of list
// lengths, its stub ids and its free ids. The header holds the word index of the next header in
// its upper 16 bits and the entry's position in its lower 16. No entries give the single word 0,
// while a refusal gives an empty list. The entry pointers must not be null.
std::vector<int32> PackAreaEntries(const std::vector<const FCommunityEntry*>& Entries)
{
    std::vector<int32> Words{int32(Entries.size())};
    std::vector<size_t> Headers;
    const auto Refuse = [](const char* Why) {
        QS_LOG(LogPopulation, Warning, "Community save: an area's entries are not packed: %s does not fit 16 bits", Why);
        return std::vector<int32>();
    };
    if (Entries.size() > 0xFFFF)
    {
        return Refuse("the entry count");
    }
    for (const FCommunityEntry* Entry : Entries)
    {
        if (Entry->StubIds.size() > 0xFFFF || Entry->FreeStubIds.size() > 0xFFFF)
        {
            return Refuse("an entry's id count");
        }
        Headers.push_back(Words.size());
        // A placeholder: where the next header lies is known only once this entry's ids are
        // appended.
        Words.push_back(0);
        Words.push_back(int32(Entry->RespawnId));
        // Free count in the upper half, stub count in the lower: 2 stubs and 1 free id give 1 *
        // 65536 + 2 = 65538.
        Words.push_back(int32(uint32(Entry->FreeStubIds.size()) << 16 | uint32(Entry->StubIds.size())));
        Words.insert(Words.end(), Entry->StubIds.begin(), Entry->StubIds.end());
        Words.insert(Words.end(), Entry->FreeStubIds.begin(), Entry->FreeStubIds.end());
    }
    // Second pass, filling in the headers. If the first of two entries has 2 stubs and 1 free id,
    // it covers words 1 to 6, so its header is 7 << 16 | 0 and the last one is 0xFFFF << 16 | 1.
    for (size_t Index = 0; Index < Headers.size(); ++Index)
    {
        const size_t Next = Index + 1 < Headers.size() ? Headers[Index + 1] : 0xFFFF;
        // 0xFFFF marks the last header, so a following header must lie below it.
        if (Index + 1 < Headers.size() && Next >= 0xFFFF)
        {
            return Refuse("a header's word index");
        }
        Words[Headers[Index]] = int32(uint32(Next) << 16 | uint32(Index));
    }
    return Words;
}

// The reverse of PackAreaEntries, all or nothing: on any mismatch Out is emptied and the result is
// false. An empty span is valid and yields no entries.
bool UnpackAreaEntries(std::span<const int32> Words, std::vector<FPackedAreaEntry>& Out)
{
    Out.clear();
    if (Words.empty())
    {
        return true;
    }
    const auto Fail = [&Out] {
        Out.clear();
        return false;
    };
    const int32 Count = Words[0];
    if (Count < 0 || Count > 0xFFFF)
    {
        return Fail();
    }
    size_t Next = 1;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        // The three fixed words must lie within the span before they are read.
        if (Next + 3 > Words.size())
        {
            return Fail();
        }
        const uint32 Header = uint32(Words[Next]);
        const uint32 Lists = uint32(Words[Next + 2]);
        const size_t Stubs = Lists & 0xFFFF;
        const size_t Free = Lists >> 16;
        const size_t End = Next + 3 + Stubs + Free;
        const bool bLast = Index + 1 == Count;
        // The lengths alone fix where the entry ends, and the header has to agree: its own
        // position below, and above it the next header's index or 0xFFFF for the last entry. With
        // 2 stubs and 1 free id from word 1, End is 1 + 3 + 2 + 1 = 7.
        if (End > Words.size() || (Header & 0xFFFF) != uint32(Index) || (Header >> 16) != (bLast ? 0xFFFFu : uint32(End)))
        {
            return Fail();
        }
        FPackedAreaEntry& Entry = Out.emplace_back();
        Entry.Position = uint16(Header & 0xFFFF);
        Entry.RespawnId = uint32(Words[Next + 1]);
        Entry.StubIds.assign(Words.begin() + std::ptrdiff_t(Next + 3), Words.begin() + std::ptrdiff_t(Next + 3 + Stubs));
        Entry.FreeStubIds.assign(Words.begin() + std::ptrdiff_t(Next + 3 + Stubs), Words.begin() + std::ptrdiff_t(End));
        Next = End;
    }
    // Words left over after the last entry mean the count does not match the data, so that fails
    // too.
    return Next == Words.size() ? true : Fail();
}
