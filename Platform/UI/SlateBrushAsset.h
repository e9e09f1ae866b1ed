#pragma once
// A brush kept as an asset of its own, so that content can name one image (a logo, a slide) by its path.
#include "Object/Object.h"
#include "UI/SlateBrush.h"

class USlateBrushAsset : public UObject
{
    QS_CLASS(USlateBrushAsset, UObject)
public:
    FSlateBrush Brush;
};
