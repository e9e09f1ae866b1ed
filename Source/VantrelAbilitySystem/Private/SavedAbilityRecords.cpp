/*
 * Streams the persistent effect and attribute blocks to and from a save archive. Both are a 32-bit
 * record count followed by records of an owner id and two parallel arrays, each array with its own
 * 16-bit count; the effect block puts a table of names in front. Write and Read must keep the same
 * field order, because nothing in the stream names the fields. Each Read first empties its block,
 * and a save older than the block's version gives an empty block and success.
 */
#include "SavedAbilityRecords.h"
#include "SaveArchiveBase.h"

namespace
{
constexpr size_t MaxArrayEntries = 0xFFFF;

// A 16-bit count and the raw entries; refused above what the count can hold instead of writing a truncated count.
template <typename T>
bool WriteArray(SaveArchiveBase& Archive, const std::vector<T>& Values, const char* What)
{
    // A size of 65535 still passes; 65536 would be cut to a count of 0.
    if (Values.size() > MaxArrayEntries)
    {
        Archive.SetError(FString("too many entries in a saved ") + What + " array for its 16-bit count");
        return false;
    }
    uint16 Count = uint16(Values.size());
    Archive << Count;
    for (T Value : Values)
    {
        Archive << Value;
    }
    // The single writes are not checked one by one; the archive is asked once, after the last
    // entry.
    return !Archive.IsError();
}

template <typename T>
bool ReadArray(SaveArchiveBase& Archive, std::vector<T>& Values)
{
    uint16 Count = 0;
    Archive << Count;
    // The count is judged before the resize, so one the archive finds implausible never sizes the
    // vector.
    if (Archive.IsError() || !Archive.IsCountPlausible(Count, int64(sizeof(T))))
    {
        return false;
    }
    Values.resize(Count);
    for (T& Value : Values)
    {
        Archive << Value;
    }
    return !Archive.IsError();
}

bool ReadRecordCount(SaveArchiveBase& Archive, int32& Count, int64 MinRecordBytes)
{
    Archive << Count;
    if (Archive.IsError())
    {
        return false;
    }
    // Callers convert the count to size_t, where -1 would become the largest possible size, so a
    // negative one is refused here.
    if (Count < 0)
    {
        Archive.SetError("negative record count in a saved ability block");
        return false;
    }
    return Archive.IsCountPlausible(Count, MinRecordBytes);
}

bool ParallelLengths(SaveArchiveBase& Archive, size_t A, size_t B)
{
    // Entry i of one array belongs to entry i of the other: three types with two values are
    // refused, while two empty arrays pass.
    if (A != B)
    {
        Archive.SetError("parallel arrays of a saved ability record differ in length");
        return false;
    }
    return true;
}

// A record is at least its owner and its two counts.
constexpr int64 MinRecordBytes = 4 + 2 + 2;
} // namespace

bool FPersistentEffectsSaveBlock::Write(SaveArchiveBase& Archive) const
{
    int32 NameCount = int32(Names.size());
    Archive << NameCount;
    for (FName Name : Names)
    {
        Archive << Name;
    }
    int32 RecordCount = int32(Records.size());
    Archive << RecordCount;
    for (const FSavedPersistentEffects& Record : Records)
    {
        // The same stream operator fills variables when reading, so it gets a local copy instead
        // of the const record's member.
        int32 Owner = Record.OwnerId;
        Archive << Owner;
        // Start times go out as their raw bits, so the block need not know whether one holds
        // milliseconds or seconds.
        std::vector<uint64> Starts;
        Starts.reserve(Record.StartTimes.size());
        for (const FEffectStartTime& Start : Record.StartTimes)
        {
            Starts.push_back(Start.Bits);
        }
        if (!WriteArray(Archive, Record.EffectIndices, "effect index") || !WriteArray(Archive, Starts, "effect start"))
        {
            return false;
        }
    }
    return !Archive.IsError();
}

bool FPersistentEffectsSaveBlock::Read(SaveArchiveBase& Archive)
{
    *this = FPersistentEffectsSaveBlock();
    if (Archive.GetSaveVersion() < ESaveVersion::SavingPersistentGamplayEffects)
    {
        return true;
    }
    int32 NameCount = 0;
    // A name is at least its table index.
    if (!ReadRecordCount(Archive, NameCount, 2))
    {
        return false;
    }
    Names.resize(size_t(NameCount));
    for (FName& Name : Names)
    {
        Archive << Name;
    }
    int32 RecordCount = 0;
    // Errors from the name loop are caught here, before another count is read from a failed
    // archive.
    if (Archive.IsError() || !ReadRecordCount(Archive, RecordCount, MinRecordBytes))
    {
        return false;
    }
    Records.resize(size_t(RecordCount));
    for (FSavedPersistentEffects& Record : Records)
    {
        Archive << Record.OwnerId;
        std::vector<uint64> Starts;
        // The indices are not compared with the size of Names here; GetSavedEffectByIndex returns
        // null for one outside the table.
        if (!ReadArray(Archive, Record.EffectIndices) || !ReadArray(Archive, Starts) || !ParallelLengths(Archive, Record.EffectIndices.size(), Starts.size()))
        {
            return false;
        }
        Record.StartTimes.reserve(Starts.size());
        for (uint64 Bits : Starts)
        {
            Record.StartTimes.push_back({Bits});
        }
    }
    return !Archive.IsError();
}

bool FAttributesSaveBlock::Write(SaveArchiveBase& Archive) const
{
    int32 RecordCount = int32(Records.size());
    Archive << RecordCount;
    for (const FSavedAttributes& Record : Records)
    {
        int32 Owner = Record.OwnerId;
        Archive << Owner;
        if (!WriteArray(Archive, Record.Types, "attribute type") || !WriteArray(Archive, Record.Values, "attribute value"))
        {
            return false;
        }
    }
    return !Archive.IsError();
}

bool FAttributesSaveBlock::Read(SaveArchiveBase& Archive)
{
    *this = FAttributesSaveBlock();
    if (Archive.GetSaveVersion() < ESaveVersion::SavingAttributes)
    {
        return true;
    }
    int32 RecordCount = 0;
    // The minimum is 8 bytes a record, so a count of 3 needs at least 24 bytes.
    if (!ReadRecordCount(Archive, RecordCount, MinRecordBytes))
    {
        return false;
    }
    Records.resize(size_t(RecordCount));
    for (FSavedAttributes& Record : Records)
    {
        Archive << Record.OwnerId;
        if (!ReadArray(Archive, Record.Types) || !ReadArray(Archive, Record.Values) || !ParallelLengths(Archive, Record.Types.size(), Record.Values.size()))
        {
            return false;
        }
    }
    return !Archive.IsError();
}
