#pragma once
// The open-world journal's save record (section "OpenWorldJournalImpl"): the state of every record that has one.
// From save version 20 each entry is the record's GUID (four 32-bit words) and a state byte; older saves held pin
// identifiers that no longer name anything, which are read past and dropped.
#include "MappinTypes.h"

#include <map>

class SaveArchiveBase;

struct FOpenWorldJournalSaveRecord
{
    std::map<FGuid, EMappinState> MappinStates;

    void Write(SaveArchiveBase& Archive) const;
    // False with the archive's error set, naming the section and the list, when the count is negative or larger than
    // the section can hold (nothing is allocated and nothing further is read) or a state byte names no state. On
    // failure MappinStates is left empty.
    bool Read(SaveArchiveBase& Archive);
};
