#pragma once
// Data assets: objects that content documents describe and the game reads as data.
#include "Content/PrimaryAssetId.h"

class UDataAsset : public UObject
{
    QS_CLASS(UDataAsset, UObject)
};

// A data asset that the asset manager lists and loads by its primary asset id.
class UPrimaryDataAsset : public UDataAsset
{
    QS_CLASS(UPrimaryDataAsset, UDataAsset)
public:
    // By default the name of the nearest native class and the asset's own name; invalid for class defaults.
    virtual FPrimaryAssetId GetPrimaryAssetId() const;
};
