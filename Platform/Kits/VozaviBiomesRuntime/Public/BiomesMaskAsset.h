#pragma once
// One painted mask of the biomes kit (a forest, a marsh): how strongly it covers each place of the landscape, read
// through the mask world subsystem.
#include "Object/Object.h"

class UBiomesMaskAsset : public UObject
{
    QS_CLASS(UBiomesMaskAsset, UObject)
};
