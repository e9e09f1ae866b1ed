#pragma once
// A panel of one child drawn over a background brush (recorded as a box). It asks for its content's desired size with
// the slot's padding.
#include "Core/Color.h"
#include "UI/BorderSlot.h"
#include "UI/ContentWidget.h"
#include "UI/SlateBrush.h"

class UBorder : public UContentWidget
{
    QS_CLASS(UBorder, UContentWidget)
public:
    void SetBrush(const FSlateBrush& InBrush);
    const FSlateBrush& GetBrush() const { return Background; }
    void SetBrushColor(const FLinearColor& InColor);
    const FLinearColor& GetBrushColor() const { return BrushColor; }
    // The content slot's padding and alignment (the border's own in the designer's terms).
    void SetPadding(const FMargin& InPadding);
    void SetHorizontalAlignment(EHorizontalAlignment InAlignment);
    void SetVerticalAlignment(EVerticalAlignment InAlignment);

protected:
    UClass* GetSlotClass() const override;
    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;
    void OnPaint(FSlateWindowElementList& OutElements, const FGeometry& Geometry, int32 LayerId) const override;

    FSlateBrush Background;
    FLinearColor BrushColor = FLinearColor::White();
};
