#pragma once
// The harvestables' configuration asset, named by the world settings; its fields arrive with the harvestables.
#include "Content/DataAsset.h"

class UHarvestablesConfig : public UDataAsset
{
    QS_CLASS(UHarvestablesConfig, UDataAsset)
};
