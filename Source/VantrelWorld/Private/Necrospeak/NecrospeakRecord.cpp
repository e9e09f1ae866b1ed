/*
 * Stores the necrospeak ids as two lists, active ones first and ended ones second, each a 32-bit
 * count followed by its names. Write and Read must keep the same order, and both stop at the first
 * list that fails.
 */
#include "Necrospeak/NecrospeakRecord.h"
#include "SaveArchiveBase.h"

#include <limits>

namespace
{
bool WriteIds(SaveArchiveBase& Archive, std::vector<FName>& Ids)
{
    // The count is stored as a signed 32-bit value: 2147483648 ids would turn into a negative
    // count, which ReadIds takes as an empty list.
    if (Ids.size() > size_t(std::numeric_limits<int32>::max()))
    {
        Archive.SetError("more necrospeak ids than their record can count");
        return false;
    }
    int32 Count = int32(Ids.size());
    Archive << Count;
    for (FName& Id : Ids)
    {
        Archive << Id;
    }
    return !Archive.IsError();
}

bool ReadIds(SaveArchiveBase& Archive, std::vector<FName>& Ids)
{
    int32 Count = 0;
    Archive << Count;
    // A negative count is damage that reads nothing for its list; a name takes at least its 4-byte length.
    if (Archive.IsError() || (Count > 0 && !Archive.IsCountPlausible(Count, 4)))
    {
        return false;
    }
    for (int32 I = 0; I < Count && !Archive.IsError(); ++I)
    {
        FName Id;
        Archive << Id;
        // Ids are added to what the list already holds, so a caller that wants only the loaded
        // ones has to note the size beforehand.
        Ids.push_back(Id);
    }
    return !Archive.IsError();
}
} // namespace

bool NecrospeakRecord::Write(SaveArchiveBase& Archive, FNecrospeakSaveRecord& Record)
{
    return WriteIds(Archive, Record.ActiveNecrospeakIds) && WriteIds(Archive, Record.EndedNecrospeakIds);
}

bool NecrospeakRecord::Read(SaveArchiveBase& Archive, FNecrospeakSaveRecord& Record)
{
    return ReadIds(Archive, Record.ActiveNecrospeakIds) && ReadIds(Archive, Record.EndedNecrospeakIds);
}
