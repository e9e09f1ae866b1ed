#pragma once
// A picture: its brush, tinted by its colour. It asks for its brush's image size and draws the brush as one box.
#include "Core/Color.h"
#include "UI/SlateBrush.h"
#include "UI/Widget.h"

class USlateBrushAsset;
class UTexture2D;

class UImage : public UWidget
{
    QS_CLASS(UImage, UWidget)
public:
    void SetBrush(const FSlateBrush& InBrush);
    const FSlateBrush& GetBrush() const { return Brush; }
    // The texture as the brush's resource; with bMatchSize the brush takes the texture's size too.
    void SetBrushFromTexture(UTexture2D* Texture, bool bMatchSize = false);
    void SetBrushResourceObject(UObject* Resource);
    // The asset's brush; no asset gives the default (empty) brush.
    void SetBrushFromAsset(const USlateBrushAsset* Asset);
    void SetColorAndOpacity(const FLinearColor& InColor);
    const FLinearColor& GetColorAndOpacity() const { return ColorAndOpacity; }

protected:
    FVector2D ComputeDesiredSize() const override { return Brush.ImageSize; }
    void OnPaint(FSlateWindowElementList& OutElements, const FGeometry& Geometry, int32 LayerId) const override;

    FSlateBrush Brush;
    FLinearColor ColorAndOpacity = FLinearColor::White();
};
