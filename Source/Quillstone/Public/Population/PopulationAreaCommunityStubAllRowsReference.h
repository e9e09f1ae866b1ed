#pragma once
// Every row of a population area's generated community table, in the table's order.
#include "Population/PopulationAreaCommunityStubReferenceBase.h"

class UPopulationAreaCommunityStubAllRowsReference : public UPopulationAreaCommunityStubReferenceBase
{
    QS_CLASS(UPopulationAreaCommunityStubAllRowsReference, UPopulationAreaCommunityStubReferenceBase)
public:
    bool IsValid() const override { return HasArea(); }
    // The area's name.
    FString ToString(bool bShort) const override { return GetAreaDisplayName(); }
    int32 ForEachCommunityEntry(const FCommunityEntryCallback& EntryCallback) const override;
};
