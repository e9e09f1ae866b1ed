/*
 * Reads and writes the pin service's save record as one flat run of fields without names or tags,
 * so the order of the fields is the format: Read must consume exactly what Write emits, in the
 * same order. Containers are stored as a count followed by their elements, and the count is
 * checked before a loop trusts it. Version gates in Read step over fields that older saves lack.
 */
#include "MappinSystemSaveRecord.h"
#include "SaveArchiveBase.h"
#include "Core/StringUtils.h"

namespace
{
// A GUID's four words.
constexpr int64 MappinRecordGuidBytes = 16;

// The same operator both loads and stores, depending on the archive, hence the non-const reference
// even when writing.
void SerializeMappinRecordGuid(SaveArchiveBase& Archive, FGuid& Guid) { Archive << Guid.A << Guid.B << Guid.C << Guid.D; }

// The count of a container of the record, refused (the archive's error naming the field) when it cannot be there.
bool ReadMappinRecordCount(SaveArchiveBase& Archive, const char* Field, int64 MinElementBytes, int32& OutCount)
{
    OutCount = 0;
    Archive << OutCount;
    if (Archive.IsError())
    {
        return false;
    }
    // MinElementBytes is the stored size of one element. A GUID map with one-byte values passes 16
    // + 1 = 17, so a count of 1000 asks for room for 17000 bytes.
    if (OutCount < 0 || !Archive.CanHoldInSection(OutCount, MinElementBytes))
    {
        Archive.SetError(QS::Printf("MappinSystemImpl: %s count %d does not fit in the section", Field, OutCount));
        return false;
    }
    return true;
}

template <typename TValue>
bool ReadMappinRecordGuidMap(SaveArchiveBase& Archive, const char* Field, int64 ValueBytes, std::map<FGuid, TValue>& OutMap)
{
    int32 Count = 0;
    if (!ReadMappinRecordCount(Archive, Field, MappinRecordGuidBytes + ValueBytes, Count))
    {
        return false;
    }
    // Cleared only once the count is accepted; a refused count leaves the map as it was.
    OutMap.clear();
    for (int32 Index = 0; Index < Count && !Archive.IsError(); ++Index)
    {
        FGuid Key;
        TValue Value{};
        SerializeMappinRecordGuid(Archive, Key);
        Archive << Value;
        // A repeated key keeps its last value. If the archive fails inside an element, the map is
        // left partly filled, so its content counts only when true is returned.
        OutMap[Key] = Value;
    }
    return !Archive.IsError();
}

template <typename TValue>
void WriteMappinRecordGuidMap(SaveArchiveBase& Archive, const std::map<FGuid, TValue>& Map)
{
    int32 Count = int32(Map.size());
    Archive << Count;
    for (const auto& [Key, Value] : Map)
    {
        FGuid KeyCopy = Key;
        TValue ValueCopy = Value;
        SerializeMappinRecordGuid(Archive, KeyCopy);
        Archive << ValueCopy;
    }
}

// TRaw is the stored form of an element, and its size is the minimum used for the count check.
template <typename TElement, typename TRaw>
bool ReadMappinRecordSet(SaveArchiveBase& Archive, const char* Field, std::set<TElement>& OutSet)
{
    int32 Count = 0;
    if (!ReadMappinRecordCount(Archive, Field, int64(sizeof(TRaw)), Count))
    {
        return false;
    }
    OutSet.clear();
    for (int32 Index = 0; Index < Count && !Archive.IsError(); ++Index)
    {
        TRaw Raw{};
        Archive << Raw;
        OutSet.insert(TElement{Raw});
    }
    return !Archive.IsError();
}

// ToRaw must undo the TElement{Raw} conversion of the reader, and TRaw must be the same type on
// both sides.
template <typename TElement, typename TRaw, typename TToRaw>
void WriteMappinRecordSet(SaveArchiveBase& Archive, const std::set<TElement>& Set, TToRaw ToRaw)
{
    int32 Count = int32(Set.size());
    Archive << Count;
    for (const TElement& Element : Set)
    {
        TRaw Raw = ToRaw(Element);
        Archive << Raw;
    }
}
} // namespace

bool FMappinSystemSaveRecord::Write(SaveArchiveBase& Archive) const
{
    // Writing has no version gates: every field goes out, so the archive's version must reach all
    // the gates in Read for the two to line up.
    WriteMappinRecordGuidMap(Archive, QuestStartStates);
    WriteMappinRecordGuidMap(Archive, QuestMappinSwitches);
    // Copies, because this method is const while the archive operator may also write into its
    // operand.
    uint64 User = UserMappin.Value;
    FVector Location = UserLocation;
    uint64 Tracked = TrackedMappin.Value;
    bool bHide = bHideCompleted;
    uint8 Filter = CurrentFilterIndex;
    Archive << User << Location << Tracked << bHide << Filter;
    WriteMappinRecordSet<EMappinType, uint8>(Archive, FilteredTypes, [](EMappinType Type) { return uint8(Type); });
    WriteMappinRecordSet<EMappinState, uint8>(Archive, FilteredStates, [](EMappinState State) { return uint8(State); });
    WriteMappinRecordSet<FMappinInstanceId, uint64>(Archive, PreviouslySeen, [](FMappinInstanceId Id) { return Id.Value; });
    return !Archive.IsError();
}

bool FMappinSystemSaveRecord::Read(SaveArchiveBase& Archive)
{
    const ESaveVersion Version = Archive.GetSaveVersion();
    // A field skipped for an older save keeps the value the record held before the call.
    if (Version >= ESaveVersion::SavingStartMappinStates && !ReadMappinRecordGuidMap(Archive, "quest-start states", 1, QuestStartStates))
    {
        return false;
    }
    if (!ReadMappinRecordGuidMap(Archive, "quest mappin switches", 4, QuestMappinSwitches))
    {
        return false;
    }
    Archive << UserMappin.Value << UserLocation;
    if (Version >= ESaveVersion::SavingTrackedMappin)
    {
        Archive << TrackedMappin.Value;
    }
    if (Version >= ESaveVersion::SavingHidingCompletedMappins)
    {
        Archive << bHideCompleted;
    }
    if (Version >= ESaveVersion::SavingMappinFilters)
    {
        // The filter index and the type set share one gate, whereas the state set has its own.
        Archive << CurrentFilterIndex;
        if (!ReadMappinRecordSet<EMappinType, uint8>(Archive, "filtered types", FilteredTypes))
        {
            return false;
        }
    }
    if (Version >= ESaveVersion::SavingMappinStateFilters && !ReadMappinRecordSet<EMappinState, uint8>(Archive, "filtered states", FilteredStates))
    {
        return false;
    }
    if (Version >= ESaveVersion::SavingPreviouslySeenMappins &&
        !ReadMappinRecordSet<FMappinInstanceId, uint64>(Archive, "previously seen", PreviouslySeen))
    {
        return false;
    }
    return !Archive.IsError();
}
