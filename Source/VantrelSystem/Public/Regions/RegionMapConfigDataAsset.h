#pragma once
// Where the region map lies over the world's ground plane, and its file.
#include "Content/DataAsset.h"
#include "Core/Math.h"

class URegionMapConfigDataAsset : public UDataAsset
{
    QS_CLASS(URegionMapConfigDataAsset, UDataAsset)
public:
    // World X and Y of the centre of pixel (0, 0).
    FVector2D RegionMapOriginPoint;
    // World units per pixel; 0 or less makes the configuration unusable.
    float RegionMapPixelSize = 0.0f;
    // The region map's bitmap, relative to the content directory ("Regions/Demo.bmp").
    FString RegionMapPath;

    bool IsUsable() const { return RegionMapPixelSize > 0.0f; }
};
