#pragma once
// The textures the hub's pages show, streamed in and kept resident while the hub is in use.
#include "Content/DataAsset.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class UTexture2D;

class UHubPrestreamResourcesDataAsset : public UDataAsset
{
    QS_CLASS(UHubPrestreamResourcesDataAsset, UDataAsset)
public:
    // Loaded when the hub starts opening.
    std::vector<TSoftObjectPtr<UTexture2D>> Textures;
    // Loaded with the asset; their low mips stay resident.
    std::vector<UTexture2D*> AlwaysLoadedLowMipTextures;
};
