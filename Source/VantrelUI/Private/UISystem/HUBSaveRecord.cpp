/*
 * Writes and reads the hub's locked and blocked tabs, in that order, each list as a count followed
 * by tag names. Read starts from an empty record and takes only the lists that the save's version
 * contains, so an older save leaves the others empty.
 */
#include "UISystem/HUBSaveRecord.h"
#include "SaveArchiveBase.h"
#include "Core/StringUtils.h"
#include "Tags/GameplayTagsManager.h"

#include <algorithm>

namespace
{
bool WriteHubTabs(SaveArchiveBase& Archive, const std::vector<FGameplayTag>& Tabs)
{
    int32 Count = int32(Tabs.size());
    Archive << Count;
    for (const FGameplayTag& Tab : Tabs)
    {
        FName Name = Tab.GetTagName();
        Archive << Name;
    }
    return !Archive.IsError();
}

bool ReadHubTabs(SaveArchiveBase& Archive, const char* List, std::vector<FGameplayTag>& OutTabs)
{
    int32 Count = 0;
    Archive << Count;
    if (Archive.IsError())
    {
        return false;
    }
    // A name takes at least its two-byte index in the name table.
    if (Count < 0 || !Archive.CanHoldInSection(Count, 2))
    {
        // A damaged count is refused before the loop: 1000 names, for instance, need at least 2000
        // bytes in the section.
        Archive.SetError(QS::Printf("HUB tabs: %s: count %d is not one the section can hold", List, Count));
        return false;
    }
    const UGameplayTagsManager& Tags = UGameplayTagsManager::Get();
    for (int32 Index = 0; Index < Count && !Archive.IsError(); ++Index)
    {
        FName Name;
        Archive << Name;
        // Names that no longer resolve to a tag, and repeats, are dropped, so the list can end up
        // shorter than Count.
        const FGameplayTag Tab = Tags.RequestGameplayTag(Name, false);
        if (Tab.IsValid() && std::find(OutTabs.begin(), OutTabs.end(), Tab) == OutTabs.end())
        {
            OutTabs.push_back(Tab);
        }
    }
    return !Archive.IsError();
}
} // namespace

bool FHUBSaveRecord::Write(SaveArchiveBase& Archive) const { return WriteHubTabs(Archive, LockedTabs) && WriteHubTabs(Archive, BlockedTabs); }

bool FHUBSaveRecord::Read(SaveArchiveBase& Archive)
{
    *this = FHUBSaveRecord();
    const ESaveVersion Version = Archive.GetSaveVersion();
    // The lists came with different versions: a save from SavingHUBTabs on but before
    // SavingBlockedHUBTabs yields locked tabs only.
    if (Version >= ESaveVersion::SavingHUBTabs && !ReadHubTabs(Archive, "locked tabs", LockedTabs))
    {
        return false;
    }
    return Version < ESaveVersion::SavingBlockedHUBTabs || ReadHubTabs(Archive, "blocked tabs", BlockedTabs);
}
