/*
 * Turns the journal's map of mappin states into a counted list in a save archive and back. Write
 * puts the count first, then one fixed-size entry per state; Read checks the count against the
 * section before it takes any entry. Both sides share the entry layout, so a change to one needs
 * the same change in the other. A failed Read leaves the map empty.
 */
#include "OpenWorld/OpenWorldJournalSaveRecord.h"
#include "SaveArchiveBase.h"
#include "Core/StringUtils.h"

namespace
{
// A GUID's four words and the state byte; before version 20 a pin identifier and the byte.
constexpr int64 JournalEntryBytes = 17;
constexpr int64 JournalOldEntryBytes = 9;

bool ReadJournalCount(SaveArchiveBase& Archive, int64 EntryBytes, int32& OutCount)
{
    OutCount = 0;
    Archive << OutCount;
    if (Archive.IsError())
    {
        return false;
    }
    // The count is refused before any loop runs on it: 10 current entries ask for 10 * 17 = 170
    // bytes.
    if (OutCount < 0 || !Archive.CanHoldInSection(OutCount, EntryBytes))
    {
        Archive.SetError(QS::Printf("OpenWorldJournalImpl: mappin states count %d does not fit in the section", OutCount));
        return false;
    }
    return true;
}
} // namespace

void FOpenWorldJournalSaveRecord::Write(SaveArchiveBase& Archive) const
{
    int32 Count = int32(MappinStates.size());
    Archive << Count;
    for (const auto& [Guid, State] : MappinStates)
    {
        FGuid Key = Guid;
        uint8 Byte = uint8(State);
        Archive << Key.A << Key.B << Key.C << Key.D << Byte;
    }
}

bool FOpenWorldJournalSaveRecord::Read(SaveArchiveBase& Archive)
{
    MappinStates.clear();
    int32 Count = 0;
    if (Archive.GetSaveVersion() < ESaveVersion::SavingOpenWorldJournalV2)
    {
        if (!ReadJournalCount(Archive, JournalOldEntryBytes, Count))
        {
            return false;
        }
        // Old entries are read only to move the archive past them; the load succeeds with no
        // states.
        for (int32 Index = 0; Index < Count && !Archive.IsError(); ++Index)
        {
            uint64 OldId = 0;
            uint8 OldState = 0;
            Archive << OldId << OldState;
        }
        return !Archive.IsError();
    }
    if (!ReadJournalCount(Archive, JournalEntryBytes, Count))
    {
        return false;
    }
    for (int32 Index = 0; Index < Count && !Archive.IsError(); ++Index)
    {
        FGuid Guid;
        uint8 State = 0;
        Archive << Guid.A << Guid.B << Guid.C << Guid.D << State;
        // Checked before the cast, so no byte above Completed becomes a state.
        if (State > uint8(EMappinState::Completed))
        {
            Archive.SetError(QS::Printf("OpenWorldJournalImpl: mappin states entry %d has state %u, which names no state", Index, unsigned(State)));
            break;
        }
        // If a GUID comes twice, the later entry wins.
        MappinStates[Guid] = EMappinState(State);
    }
    if (Archive.IsError())
    {
        // Entries read before the error are dropped too, so the caller gets the whole list or
        // none.
        MappinStates.clear();
        return false;
    }
    return true;
}
