#pragma once
// The save record of speaking with the dead (from save version SavingNecrospeakState on): an int32 count of the active
// ids, then each as a name, then the same for the ended ids. Apart from the service, so that tests and the save
// reader's fuzz entry read it alike.
#include "Core/Name.h"

#include <vector>

class SaveArchiveBase;

struct FNecrospeakSaveRecord
{
    std::vector<FName> ActiveNecrospeakIds;
    std::vector<FName> EndedNecrospeakIds;
    bool operator==(const FNecrospeakSaveRecord&) const = default;
};

namespace NecrospeakRecord
{
bool Write(SaveArchiveBase& Archive, FNecrospeakSaveRecord& Record);
// Appends the ids read to the record's lists in their stored order. A negative count reads nothing for its list; a
// count the bytes left cannot hold fails the archive.
bool Read(SaveArchiveBase& Archive, FNecrospeakSaveRecord& Record);
} // namespace NecrospeakRecord
