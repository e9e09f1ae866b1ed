#pragma once
// How buy and sell prices grow with an item's level: M^(L-1) * (F * (L-1) + price).
#include "Content/DataAsset.h"

class UItemScalingCostDataAsset : public UPrimaryDataAsset
{
    QS_CLASS(UItemScalingCostDataAsset, UPrimaryDataAsset)
public:
    // F: coins added per level above 1.
    float UpgradeMultiplierFlat = 1.0f;
    // M: factor per level above 1.
    float UpgradeMultiplierLevel = 1.1f;
};
