#pragma once
// The spatial index's layers as designers lay them out: one row per layer, in the order they are created.
#include "Content/DataAsset.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UOstraSpatialLayer;

struct FOstraSpatialLayerDef
{
    QS_STRUCT(FOstraSpatialLayerDef)
    // The layer's name: registrations and queries name it by this exact tag.
    FGameplayTag Tag;
    // A designers' note.
    FString Description;
    // Made inline in the asset, with the properties of its kind.
    UOstraSpatialLayer* Layer = nullptr;
    // The layer's position in the subsystem's layer list, written at its start.
    int32 Index = 0;
};

class UOstraSpatialSystemConfig : public UDataAsset
{
    QS_CLASS(UOstraSpatialSystemConfig, UDataAsset)
public:
    std::vector<FOstraSpatialLayerDef> Layers;
};
