#include "AI/Transport/QuillstoneTransportActorPS.h"
#include "SaveArchiveBase.h"
#include "SaveVersion.h"

#include <algorithm>
#include <vector>

namespace
{
// A saved flag: four bytes, true when not 0.
void SerializeTransportFlag(SaveArchiveBase& Archive, bool& bFlag)
{
    uint32 Stored = bFlag ? 1u : 0u;
    Archive << Stored;
    if (Archive.IsLoading() && !Archive.IsError())
    {
        bFlag = Stored != 0;
    }
}

// Reads into a copy so that a failed read leaves the field as it was.
template <typename T>
void SerializeTransportValue(SaveArchiveBase& Archive, T& Value)
{
    T Stored = Value;
    Archive << Stored;
    if (Archive.IsSaving() || !Archive.IsError())
    {
        Value = Stored;
    }
}
} // namespace

bool SerializeTransportActorPS(FQuillstoneTransportActorPS& Record, SaveArchiveBase& Archive)
{
    const ESaveVersion Version = Archive.GetSaveVersion();
    if (Version >= ESaveVersion::SavingTransportState)
    {
        SerializeTransportFlag(Archive, Record.bEnabled);
        SerializeTransportFlag(Archive, Record.bActive);
        SerializeTransportValue(Archive, Record.WaypointIndex);
        SerializeTransportValue(Archive, Record.LegStartIndex);
        SerializeTransportFlag(Archive, Record.bDefeated);
    }
    if (Version >= ESaveVersion::TransportTimeToReactivate)
    {
        SerializeTransportValue(Archive, Record.DefeatTime);
    }
    return !Archive.IsError();
}

bool SerializePendingEnabledTransports(FPendingEnabledTransports& Pending, SaveArchiveBase& Archive)
{
    // GUID (16 bytes) and flag (4 bytes).
    constexpr int64 EntryBytes = 20;
    if (Archive.IsSaving())
    {
        // In GUID order, so that one state always writes the same bytes.
        std::vector<std::pair<FGuid, bool>> Entries(Pending.begin(), Pending.end());
        std::sort(Entries.begin(), Entries.end());
        int32 Count = int32(Entries.size());
        Archive << Count;
        for (auto& [Guid, bEnabled] : Entries)
        {
            FGuid Key = Guid;
            Archive << Key.A << Key.B << Key.C << Key.D;
            SerializeTransportFlag(Archive, bEnabled);
        }
        return !Archive.IsError();
    }
    Pending.clear();
    int32 Count = 0;
    Archive << Count;
    if (Archive.IsError())
    {
        return false;
    }
    const int64 Size = Archive.TotalSize();
    const int64 At = Archive.Tell();
    const bool bKnowsRest = Size >= 0 && At >= 0;
    if (Count < 0 || (bKnowsRest && int64(Count) * EntryBytes > Size - At))
    {
        Archive.SetError("QuillstoneTransportSubsystem: the count of pending transports cannot be true");
        return false;
    }
    for (int32 Index = 0; Index < Count && !Archive.IsError(); ++Index)
    {
        FGuid Guid;
        bool bEnabled = false;
        Archive << Guid.A << Guid.B << Guid.C << Guid.D;
        SerializeTransportFlag(Archive, bEnabled);
        Pending[Guid] = bEnabled;
    }
    if (Archive.IsError())
    {
        Pending.clear();
        return false;
    }
    return true;
}
