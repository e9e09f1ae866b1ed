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
    // A size asked for in place of the brush's; a zero size on an axis keeps the brush's there.
    void SetDesiredSizeOverride(FVector2D Size) { DesiredSizeOverride = Size; }
    FVector2D GetDesiredSizeOverride() const { return DesiredSizeOverride; }

protected:
    FVector2D ComputeDesiredSize() const override
    {
        return {DesiredSizeOverride.X > 0.0 ? DesiredSizeOverride.X : Brush.ImageSize.X, DesiredSizeOverride.Y > 0.0 ? DesiredSizeOverride.Y : Brush.ImageSize.Y};
    }
    void OnPaint(FSlateWindowElementList& OutElements, const FGeometry& Geometry, int32 LayerId) const override;

    FSlateBrush Brush;
    FLinearColor ColorAndOpacity = FLinearColor::White();
    FVector2D DesiredSizeOverride;
};
