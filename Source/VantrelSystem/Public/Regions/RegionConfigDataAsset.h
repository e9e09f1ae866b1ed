#pragma once
// The regions of a game map: the region table and the level of a region. Abstract: the game's subclass
// decides the level (the base answers 0).
#include "Regions/RegionTypes.h"
#include "Content/DataAsset.h"

#include <vector>

class URegionConfigDataAsset : public UDataAsset
{
    QS_CLASS(URegionConfigDataAsset, UDataAsset)
public:
    // The level of the region's NPCs for the player as they are now (not locked).
    virtual uint8 GetRegionLevel(const UObject* WorldContextObject, int32 RegionIndex) const { return 0; }

    // The row of the index, or an empty record (not a real region) for an index outside the table.
    const FRegionData& GetRegion(int32 RegionIndex) const;
    // The number of rows once a lookup has read the table (0 before).
    int32 GetCachedRegionCount() const { return int32(Regions.size()); }

    // Rows of FRegionData (or derived); the row order gives the region indices.
    UDataTable* RegionDataTable = nullptr;

private:
    void EnsureRegions() const;

    mutable std::vector<const FRegionData*> Regions;
    mutable bool bRegionsRead = false;
    FRegionData EmptyRegion;
};
