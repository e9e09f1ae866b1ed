#pragma once
// The hub manager's section, with no version of its own (the save's decides): the locked tabs, then the blocked
// tabs, each an int32 count and then that many tag names through the save's name table, in list order.
#include "Tags/GameplayTagContainer.h"

#include <vector>

class SaveArchiveBase;

struct FHUBSaveRecord
{
    std::vector<FGameplayTag> LockedTabs;
    std::vector<FGameplayTag> BlockedTabs;

    // Both lists, whatever the save's version.
    bool Write(SaveArchiveBase& Archive) const;
    // The lists the save's version holds: the locked tabs from SavingHUBTabs, the blocked ones from
    // SavingBlockedHUBTabs. A negative count, or one the section cannot hold, fails the archive before anything is
    // allocated. A name of no registered tag is skipped (an empty tag would disable the default tab) and a
    // repeated one kept once.
    bool Read(SaveArchiveBase& Archive);
};
