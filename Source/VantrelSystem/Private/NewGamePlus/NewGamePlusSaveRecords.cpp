/*
 * Reads two sections of a save archive, testing that each section opened before touching its data.
 */
#include "NewGamePlus/NewGamePlusSaveRecords.h"
#include "SaveArchiveBase.h"

FName NewGamePlusSectionName() { return FName("QuillstoneNewGamePlusSubsystem"); }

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
    // A missing section and a failed read both give -1, which keeps them apart from a stored
    // counter of 0.
    return Archive.IsError() ? -1 : Counter;
}
