#include "NewGamePlus/NewGamePlusSaveRecords.h"
#include "FactsDB.h"
#include "SaveArchiveBase.h"

FName FFactsSaveRecord::SectionName() { return FName("FactsDB"); }

FName NewGamePlusSectionName() { return FName("QuillstoneNewGamePlusSubsystem"); }

void FFactsSaveRecord::Write(SaveArchiveBase& Archive) const
{
    uint16 RecordVersion = Version;
    int32 Count = int32(Facts.size());
    Archive << RecordVersion << Count;
    for (const auto& [Key, Value] : Facts)
    {
        uint32 K = Key;
        int32 V = Value;
        Archive << K << V;
    }
}

bool FFactsSaveRecord::Read(SaveArchiveBase& Archive)
{
    Facts.clear();
    uint16 RecordVersion = 0;
    int32 Count = 0;
    Archive << RecordVersion << Count;
    if (Archive.IsError() || RecordVersion != Version || !Archive.IsCountPlausible(Count, 8))
    {
        return false;
    }
    for (int32 I = 0; I < Count && !Archive.IsError(); ++I)
    {
        uint32 Key = 0;
        int32 Value = 0;
        Archive << Key << Value;
        Facts[Key] = Value;
    }
    if (Archive.IsError())
    {
        Facts.clear();
        return false;
    }
    return true;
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

bool ReadFactsSection(SaveArchiveBase& Archive, FFactsSaveRecord& Out)
{
    SaveSection Section(Archive, FFactsSaveRecord::SectionName());
    return Section && Out.Read(Archive);
}

int32 ReadNewGamePlusCounter(SaveArchiveBase& Archive)
{
    SaveSection Section(Archive, NewGamePlusSectionName());
    if (!Section)
    {
        return -1;
    }
    int32 Counter = 0;
    Archive << Counter;
    return Archive.IsError() ? -1 : Counter;
}
