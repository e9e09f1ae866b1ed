#pragma once
// The loot bags' configuration asset, named by the world settings; its fields arrive with the loot bags' spawning.
#include "Content/DataAsset.h"

class ULootBagsConfig : public UDataAsset
{
    QS_CLASS(ULootBagsConfig, UDataAsset)
};
