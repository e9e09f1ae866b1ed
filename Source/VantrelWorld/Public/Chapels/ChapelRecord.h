#pragma once
// The save record of the chapels (from save version SavingChapelStates on): the global state as one byte (from
// SavingGlobalChapelState on), an int32 count, then per chapel its id as four uint32 words and its four flags as
// uint32 0 or 1 (the last, whether the player used it, from SavingChapelInteractionState on). Apart from the service,
// so that tests and the save reader's fuzz entry read it alike.
#include "GameSystem/ChapelSystemInterface.h"

#include <vector>

class SaveArchiveBase;

struct FChapelSaveRecord
{
    EChapelState GlobalChapelState = EChapelState::Enabled;
    // In creation order.
    std::vector<FChapelState> ChapelStates;
    bool operator==(const FChapelSaveRecord&) const = default;
};

namespace ChapelRecord
{
// Always in the current layout (the writer's version is the build's).
bool Write(SaveArchiveBase& Archive, const FChapelSaveRecord& Record);
// Reads the layout of the archive's version: nothing below SavingChapelStates; the global state stays Enabled below
// SavingGlobalChapelState and each chapel unused below SavingChapelInteractionState. A negative count reads no
// chapels; a count the bytes left cannot hold fails the archive. The record changes only when the read succeeds.
bool Read(SaveArchiveBase& Archive, FChapelSaveRecord& Record);
} // namespace ChapelRecord
