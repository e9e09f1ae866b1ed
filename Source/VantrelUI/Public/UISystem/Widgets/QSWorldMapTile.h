#pragma once
// One tile of a tiled picture (the world map's canvas): a lazily loaded image laid in its grid cell. The map screen
// adds the choice of how much of its texture stays resident.
#include "UI/CommonUI/CommonLazyImage.h"

class UQSWorldMapTile : public UCommonLazyImage
{
    QS_CLASS(UQSWorldMapTile, UCommonLazyImage)
};
