/*
 * Narrows the base's area reference to a single community entry by adding a row name.
 */
#pragma once
// One row of a population area's generated community table.
#include "Population/PopulationAreaCommunityStubReferenceBase.h"

class UPopulationAreaCommunityStubReference : public UPopulationAreaCommunityStubReferenceBase
{
    QS_CLASS(UPopulationAreaCommunityStubReference, UPopulationAreaCommunityStubReferenceBase)
public:
    FName RowName;

    // Any set name passes beside the area; whether the table has such a row is not checked here.
    bool IsValid() const override { return HasArea() && !RowName.IsNone(); }
    // "<area>/<row>".
    FString ToString(bool bShort) const override;
    int32 ForEachCommunityEntry(const FCommunityEntryCallback& EntryCallback) const override;
};
