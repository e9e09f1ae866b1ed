#pragma once
// The audio persistency's record in a game save: an int32 count of states, each (int32 group id, int32 state id, text
// path), then an int32 count of events, each (int32 event id, int32 owner persistent id, text path). Integers and
// texts in the save archive's own encoding; ids are the sound engine's unsigned ids stored bit for bit. Saves of a
// data version before the audio persistency's first one hold no record.
#include "Core/CoreTypes.h"

#include <vector>

class SaveArchiveBase;

// A persistent state (First: its group's id, Second: its own id) or event (First: its id, Second: the persistent id of
// the actor it plays on, 0 for none), with the object path of its asset.
struct FOstraAudioPersistentRecord
{
    FString Path;
    uint32 First = 0;
    uint32 Second = 0;
    bool operator==(const FOstraAudioPersistentRecord&) const = default;
};

struct FOstraAudioPersistencySaveRecord
{
    std::vector<FOstraAudioPersistentRecord> States;
    std::vector<FOstraAudioPersistentRecord> Events;

    bool Write(SaveArchiveBase& Archive) const;
    // A save before the persistency's first version reads nothing (true, the record empty). A negative count, or one
    // the section cannot hold, fails (false) with a warning naming the record, reading no further; so does a failed
    // read of the archive.
    bool Read(SaveArchiveBase& Archive);
    bool operator==(const FOstraAudioPersistencySaveRecord&) const = default;
};
