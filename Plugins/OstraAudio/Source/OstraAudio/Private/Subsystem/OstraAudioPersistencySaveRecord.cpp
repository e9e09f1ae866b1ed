/*
 * Writes and reads the saved list of audio states, followed by the list of audio events. A list is
 * a count and then, per record, two ids and a path, so both directions must keep the same order.
 * Reading ends with both lists complete or both empty.
 */
#include "Subsystem/OstraAudioPersistencySaveRecord.h"
#include "SaveArchiveBase.h"
#include "Core/Log.h"

namespace
{
void WritePersistentRecords(SaveArchiveBase& Archive, const std::vector<FOstraAudioPersistentRecord>& Records)
{
    int32 Count = int32(Records.size());
    Archive << Count;
    for (const FOstraAudioPersistentRecord& Record : Records)
    {
        // The archive's operator works on variables it can also read into, so the const record is
        // copied. Ids pass through int32 with their bits kept: 4294967295 is written as -1 and
        // cast back on reading.
        int32 First = int32(Record.First);
        int32 Second = int32(Record.Second);
        FString Path = Record.Path;
        Archive << First << Second << Path;
    }
}

bool ReadPersistentRecords(SaveArchiveBase& Archive, const char* List, std::vector<FOstraAudioPersistentRecord>& OutRecords)
{
    int32 Count = 0;
    Archive << Count;
    // A record takes at least its two ids and its path's length.
    if (Archive.IsError() || Count < 0 || !Archive.CanHoldInSection(Count, 12))
    {
        QS_LOG(LogCore, Warning, "Audio persistency record: %s count %d is not one the section can hold; no audio is restored", List, Count);
        return false;
    }
    OutRecords.reserve(size_t(Count));
    for (int32 Index = 0; Index < Count && !Archive.IsError(); ++Index)
    {
        int32 First = 0;
        int32 Second = 0;
        FString Path;
        Archive << First << Second << Path;
        OutRecords.push_back({std::move(Path), uint32(First), uint32(Second)});
    }
    if (Archive.IsError())
    {
        QS_LOG(LogCore, Warning, "Audio persistency record: the %s could not be read; no audio is restored", List);
        return false;
    }
    return true;
}
} // namespace

bool FOstraAudioPersistencySaveRecord::Write(SaveArchiveBase& Archive) const
{
    WritePersistentRecords(Archive, States);
    WritePersistentRecords(Archive, Events);
    return !Archive.IsError();
}

bool FOstraAudioPersistencySaveRecord::Read(SaveArchiveBase& Archive)
{
    *this = FOstraAudioPersistencySaveRecord();
    // Older saves hold no such record, so nothing is read and empty lists count as success.
    if (Archive.GetSaveVersion() < ESaveVersion::AudioPersistencySaves)
    {
        return true;
    }
    if (!ReadPersistentRecords(Archive, "states", States) || !ReadPersistentRecords(Archive, "events", Events))
    {
        *this = FOstraAudioPersistencySaveRecord();
        return false;
    }
    return true;
}
