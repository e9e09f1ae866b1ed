/*
 * Writes and reads the saved list of chapel states together with the global switch. Both
 * directions share the same helpers, so the field order cannot drift apart, and the save version
 * decides which fields Read expects.
 */
#include "Chapels/ChapelRecord.h"
#include "SaveArchiveBase.h"

#include <limits>

namespace
{
// A flag travels as a 32-bit word, so it takes four bytes in the archive; when loading, any
// nonzero word becomes true.
void SerializeFlag(SaveArchiveBase& Archive, bool& Flag)
{
    uint32 Word = Flag ? 1u : 0u;
    Archive << Word;
    Flag = Word != 0;
}

void SerializeChapelState(SaveArchiveBase& Archive, FChapelState& State, bool bWithInteraction)
{
    Archive << State.ChapelID.A << State.ChapelID.B << State.ChapelID.C << State.ChapelID.D;
    SerializeFlag(Archive, State.bFastTravelAvailable);
    SerializeFlag(Archive, State.bWaitAvailable);
    SerializeFlag(Archive, State.bCharacterUpgradeAvailable);
    if (bWithInteraction)
    {
        SerializeFlag(Archive, State.bWasInteractedAtLeastOnce);
    }
}
} // namespace

bool ChapelRecord::Write(SaveArchiveBase& Archive, const FChapelSaveRecord& Record)
{
    if (Record.ChapelStates.size() > size_t(std::numeric_limits<int32>::max()))
    {
        Archive.SetError("more chapels than their record can count");
        return false;
    }
    uint8 Global = uint8(Record.GlobalChapelState);
    Archive << Global;
    int32 Count = int32(Record.ChapelStates.size());
    Archive << Count;
    // Each entry is copied because the shared helper takes a mutable reference, while Record is
    // const here.
    for (FChapelState State : Record.ChapelStates)
    {
        SerializeChapelState(Archive, State, true);
    }
    return !Archive.IsError();
}

bool ChapelRecord::Read(SaveArchiveBase& Archive, FChapelSaveRecord& Record)
{
    const ESaveVersion Version = Archive.GetSaveVersion();
    // A save from before chapels were stored is no failure: Record stays as it is and the caller
    // sees success.
    if (Version < ESaveVersion::SavingChapelStates)
    {
        return true;
    }
    // Filled on the side and moved into Record at the end, so a read that fails halfway leaves the
    // old record whole.
    FChapelSaveRecord Read;
    if (Version >= ESaveVersion::SavingGlobalChapelState)
    {
        uint8 Global = 0;
        Archive << Global;
        // Any byte other than Disabled counts as Enabled.
        Read.GlobalChapelState = Global == uint8(EChapelState::Disabled) ? EChapelState::Disabled : EChapelState::Enabled;
    }
    int32 Count = 0;
    Archive << Count;
    const bool bWithInteraction = Version >= ESaveVersion::SavingChapelInteractionState;
    // A negative count is damage that reads no chapels; a positive one must fit in what is left.
    const int64 EntryBytes = 16 + 4 * (bWithInteraction ? 4 : 3);
    // An entry is 16 bytes of ID plus 4 per flag: 32 with the interaction flag, 28 without.
    // Checking the count first keeps a damaged one from driving a huge loop.
    if (Archive.IsError() || (Count > 0 && !Archive.IsCountPlausible(Count, EntryBytes)))
    {
        return false;
    }
    for (int32 Index = 0; Index < Count && !Archive.IsError(); ++Index)
    {
        FChapelState State;
        SerializeChapelState(Archive, State, bWithInteraction);
        Read.ChapelStates.push_back(State);
    }
    if (Archive.IsError())
    {
        return false;
    }
    Record = std::move(Read);
    return true;
}
