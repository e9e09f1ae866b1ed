/*
 * Writes the fact map as a flat record, reads it back with checks on version and count, and
 * answers queries on the result without a UFactsDB.
 */
#include "FactsSaveRecord.h"
#include "FactsDB.h"
#include "SaveArchiveBase.h"

FName FFactsSaveRecord::SectionName() { return FName("FactsDB"); }

void FFactsSaveRecord::Write(SaveArchiveBase& Archive) const
{
    uint16 RecordVersion = Version;
    int32 Count = int32(Facts.size());
    Archive << RecordVersion << Count;
    for (const auto& [Key, Value] : Facts)
    {
        // The archive's operator also reads into its operands, so it gets mutable copies rather
        // than the map's const entries.
        uint32 K = Key;
        int32 V = Value;
        Archive << K << V;
    }
}

EFactsRecordRead FFactsSaveRecord::ReadRecord(SaveArchiveBase& Archive)
{
    Facts.clear();
    uint16 RecordVersion = 0;
    Archive << RecordVersion;
    if (Archive.IsError())
    {
        return EFactsRecordRead::Damaged;
    }
    if (RecordVersion != Version)
    {
        return EFactsRecordRead::OtherVersion;
    }
    int32 Count = 0;
    Archive << Count;
    // Each fact takes 8 bytes of the facts' own section: a count that section cannot hold is damage.
    if (Archive.IsError() || Count < 0 || !Archive.CanHoldInSection(Count, 8))
    {
        return EFactsRecordRead::Damaged;
    }
    // Reserving comes after the count check, so a damaged count cannot demand a huge allocation.
    Facts.reserve(size_t(Count));
    for (int32 I = 0; I < Count && !Archive.IsError(); ++I)
    {
        uint32 Key = 0;
        int32 Value = 0;
        Archive << Key << Value;
        // If a key occurs twice, the later value wins and the map ends up smaller than Count.
        Facts[Key] = Value;
    }
    if (Archive.IsError())
    {
        // Pairs read before the error are dropped, so no caller sees a partial set.
        Facts.clear();
        return EFactsRecordRead::Damaged;
    }
    return EFactsRecordRead::Read;
}

bool FFactsSaveRecord::AnyFactAboveZero(const FGameplayTagContainer& Tags) const
{
    for (const FGameplayTag& Tag : Tags.GetGameplayTagArray())
    {
        const auto Found = Facts.find(HashFactTag(Tag));
        if (Found != Facts.end() && Found->second > 0)
        {
            return true;
        }
    }
    return false;
}
