/*
 * Registers the class of the respawn service interface and tells whether an entry event concerns a
 * given table row.
 */
#include "CommunityRespawnServiceInterface.h"
#include "CommunitySystemInterface.h"
#include "Content/DataTable.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(UCommunityRespawnServiceInterface, "Population")


bool UCommunitySystemInterface::IsEventOfEntry(const FCommunityEntryEvent& Event, const UDataTable* Table, FName RowName) const
{
    if (!Table || Event.Table != Table || Event.EntryIndex == INDEX_NONE)
    {
        return false;
    }
    const std::vector<FName> Rows = Table->GetRowNames();
    const auto Row = std::find(Rows.begin(), Rows.end(), RowName);
    // Events carry the row's position, so the name is turned into one: third row, index 2.
    return Row != Rows.end() && Row - Rows.begin() == Event.EntryIndex;
}
