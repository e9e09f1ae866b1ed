#pragma once
// The region map of a game map (the grid of regions).
#include "Content/DataAsset.h"

class URegionMapConfigDataAsset : public UDataAsset
{
    QS_CLASS(URegionMapConfigDataAsset, UDataAsset)
};
