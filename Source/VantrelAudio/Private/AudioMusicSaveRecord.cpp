/*
 * Stores the music state as a count, that many tag names from bottom to top, and the macro state's
 * name. Read expects the same order, so both methods must change together.
 */
#include "AudioMusicSaveRecord.h"
#include "SaveArchiveBase.h"
#include "Core/Log.h"

bool FAudioMusicSaveRecord::Write(SaveArchiveBase& Archive) const
{
    int32 Count = int32(ExplicitStack.size());
    Archive << Count;
    for (FName Tag : ExplicitStack)
    {
        Archive << Tag;
    }
    FName Macro = MacroMusicState;
    Archive << Macro;
    return !Archive.IsError();
}

bool FAudioMusicSaveRecord::Read(SaveArchiveBase& Archive)
{
    *this = FAudioMusicSaveRecord();
    // Older saves hold no such record, so nothing is read and the defaults stand.
    if (Archive.GetSaveVersion() < ESaveVersion::AudioMusicStateSaves)
    {
        return true;
    }
    int32 Count = 0;
    Archive << Count;
    // A name takes at least two bytes, and the macro state's name follows the stack.
    if (Archive.IsError() || Count < 0 || !Archive.CanHoldInSection(int64(Count) + 1, 2))
    {
        QS_LOG(LogCore, Warning, "Music state record: explicit stack count %d is not one the section can hold; the music is not restored", Count);
        return false;
    }
    // The check above bounds Count before memory is reserved: a count of 3 needs room for four
    // names, 8 bytes.
    ExplicitStack.reserve(size_t(Count));
    for (int32 Index = 0; Index < Count && !Archive.IsError(); ++Index)
    {
        Archive << ExplicitStack.emplace_back();
    }
    Archive << MacroMusicState;
    if (Archive.IsError())
    {
        QS_LOG(LogCore, Warning, "Music state record: the tags could not be read; the music is not restored");
        return false;
    }
    return true;
}
