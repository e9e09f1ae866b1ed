#pragma once
// A region of a texture atlas (a sprite, say): the atlas texture and the region's rectangle in its UV space (0 to 1).
#include "Core/Math.h"

class UTexture;

struct FSlateAtlasData
{
    UTexture* AtlasTexture = nullptr;
    FVector2D StartUV;
    FVector2D SizeUV;

    // The region's size in texels: the texture's surface size times SizeUV; (0, 0) without a texture.
    FVector2D GetSourceDimensions() const;
};

class ISlateTextureAtlasInterface
{
public:
    virtual ~ISlateTextureAtlasInterface() = default;
    virtual FSlateAtlasData GetSlateAtlasData() const = 0;
};
