#pragma once
// Which wounds a character can receive.
#include "Content/DataAsset.h"

#include <vector>

class UWoundType;

class UWoundContainerConfig : public UDataAsset
{
    QS_CLASS(UWoundContainerConfig, UDataAsset)
public:
    // No wound can be inflicted.
    bool bDisableWounds = false;
    // The types the character can receive; applied effects are matched against these alone, in this order.
    std::vector<UWoundType*> InflictableWounds;
};
