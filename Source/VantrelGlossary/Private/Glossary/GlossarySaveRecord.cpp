/*
 * Writes and reads the glossary's saved progress as four lists of names, each stored as a count
 * followed by the names. Writing and reading must keep the same order, and reading leaves out the
 * lists that the archive's save version does not have yet.
 */
#include "Glossary/GlossarySaveRecord.h"
#include "SaveArchiveBase.h"
#include "Core/StringUtils.h"

namespace
{
bool WriteNames(SaveArchiveBase& Archive, const std::vector<FName>& Names)
{
    int32 Count = int32(Names.size());
    Archive << Count;
    // The loop takes a copy because the archive's operator also reads into its operand and so
    // needs a name it may change.
    for (FName Name : Names)
    {
        Archive << Name;
    }
    return !Archive.IsError();
}

bool ReadNames(SaveArchiveBase& Archive, const char* List, std::vector<FName>& OutNames)
{
    int32 Count = 0;
    Archive << Count;
    if (Archive.IsError())
    {
        return false;
    }
    // A name takes at least its two-byte index in the name table.
    if (Count < 0 || !Archive.CanHold(Count, 2))
    {
        Archive.SetError(QS::Printf("Glossary: %s: count %d is not one the section can hold", List, Count));
        return false;
    }
    // The count has passed the check by now, so a damaged one cannot cause a huge reservation.
    OutNames.reserve(OutNames.size() + size_t(Count));
    for (int32 Index = 0; Index < Count && !Archive.IsError(); ++Index)
    {
        FName Name;
        Archive << Name;
        OutNames.push_back(Name);
    }
    return !Archive.IsError();
}
} // namespace

bool FGlossarySaveRecord::Write(SaveArchiveBase& Archive) const
{
    return WriteNames(Archive, UnlockedEntries) && WriteNames(Archive, ViewedReadables) && WriteNames(Archive, ViewedEntries) &&
           WriteNames(Archive, UnlockedReadables);
}

bool FGlossarySaveRecord::Read(SaveArchiveBase& Archive)
{
    *this = FGlossarySaveRecord();
    const ESaveVersion Version = Archive.GetSaveVersion();
    // Such a save holds no glossary data, so nothing is read and the empty record counts as
    // success.
    if (Version < ESaveVersion::SavingGlossary)
    {
        return true;
    }
    if (!ReadNames(Archive, "unlocked entries", UnlockedEntries) || !ReadNames(Archive, "viewed readables", ViewedReadables))
    {
        return false;
    }
    if (Version >= ESaveVersion::SavingViewedGlossaryEntries && !ReadNames(Archive, "viewed entries", ViewedEntries))
    {
        return false;
    }
    if (Version < ESaveVersion::SavingUnlockedReadables)
    {
        // Saves of this age do not record unlocking, so the viewed readables stand in for the
        // unlocked ones.
        UnlockedReadables = ViewedReadables;
        return true;
    }
    return ReadNames(Archive, "unlocked readables", UnlockedReadables);
}
