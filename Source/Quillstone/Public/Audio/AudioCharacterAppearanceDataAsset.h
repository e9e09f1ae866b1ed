#pragma once
// The clothing switches a character falls back to when it takes off its clothes or its footwear, and the switches that
// win over the others.
#include "Content/DataAsset.h"

#include <set>
#include <vector>

class UAkSwitchValue;

class UAudioCharacterAppearanceDataAsset : public UDataAsset
{
    QS_CLASS(UAudioCharacterAppearanceDataAsset, UDataAsset)
public:
    std::vector<UAkSwitchValue*> ClothingUnEquipDefaults;
    std::vector<UAkSwitchValue*> FootWearUnEquipDefaults;
    std::set<UAkSwitchValue*> PrioritySwitches;
};
