#pragma once
// The music's record in a game save: an int32 count, the explicit stack's tag names bottom to top, then the macro
// state's tag name (names through the save's name encoding). Saves of a data version before the music's first one
// hold no record.
#include "Core/Name.h"

#include <vector>

class SaveArchiveBase;

struct FAudioMusicSaveRecord
{
    std::vector<FName> ExplicitStack;
    FName MacroMusicState;

    bool Write(SaveArchiveBase& Archive) const;
    // A save before the music's first version reads nothing (true, the record empty). A negative count, or one the
    // section cannot hold, fails (false) with a warning naming the record, reading no further; so does a failed
    // read of the archive.
    bool Read(SaveArchiveBase& Archive);
    bool operator==(const FAudioMusicSaveRecord&) const = default;
};
