#pragma once
// The game's region configuration: a region's level follows the player's level, shifted by the region's
// modifier and kept inside its NPC level range (never below 1).
#include "Regions/RegionConfigDataAsset.h"

class UQuillstoneRegionConfigDataAsset : public URegionConfigDataAsset
{
    QS_CLASS(UQuillstoneRegionConfigDataAsset, URegionConfigDataAsset)
public:
    uint8 GetRegionLevel(const UObject* WorldContextObject, int32 RegionIndex) const override;
};
