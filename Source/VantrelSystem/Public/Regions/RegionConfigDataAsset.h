#pragma once
// The regions of a game map and their data.
#include "Content/DataAsset.h"

class URegionConfigDataAsset : public UDataAsset
{
    QS_CLASS(URegionConfigDataAsset, UDataAsset)
};
