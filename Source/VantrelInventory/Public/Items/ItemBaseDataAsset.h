#pragma once
// An item as designers author it. Declared with what the game's framework reads; the items come with the
// inventory.
#include "Content/DataAsset.h"

class FRandomStream;

class UItemBaseDataAsset : public UPrimaryDataAsset
{
    QS_CLASS(UItemBaseDataAsset, UPrimaryDataAsset)
public:
    // The level of this item when granted for a region of level RegionLevel, rolled with (and advancing) the stream.
    // Items without levels keep the region's level.
    virtual uint8 GetItemLevelForRegionLevel(uint8 RegionLevel, FRandomStream& Stream) const { return RegionLevel; }
};
