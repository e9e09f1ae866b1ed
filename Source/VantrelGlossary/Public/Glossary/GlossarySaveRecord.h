#pragma once
// The glossary's section: its four name lists, each an int32 count and then the names through the save's name
// table, in the order unlocked entries, viewed readables, viewed entries, unlocked readables.
#include "Core/Name.h"

#include <vector>

class SaveArchiveBase;

struct FGlossarySaveRecord
{
    std::vector<FName> UnlockedEntries;
    std::vector<FName> ViewedReadables;
    std::vector<FName> ViewedEntries;
    std::vector<FName> UnlockedReadables;

    // All four lists, whatever the save's version.
    bool Write(SaveArchiveBase& Archive) const;
    // The lists the save's version holds: the first two from the glossary's first version, the viewed entries and
    // the unlocked readables from theirs (before that, every viewed readable counts as unlocked). A count the
    // section cannot hold fails the read with an error naming its list.
    bool Read(SaveArchiveBase& Archive);
};
