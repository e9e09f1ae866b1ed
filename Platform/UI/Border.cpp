/*
 * Measures, places and paints one child over a brush. Brush and colour changes ask for a repaint
 * only, while padding and alignment go to the content's slot, whose setters invalidate the layout.
 * Measuring and arranging both pass over a collapsed child, but the background is still painted.
 */
#include "UI/Border.h"
#include "UI/SlateWidget.h"
#include "UI/SlateWindowElementList.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBorderSlot, "UMG")
QS_IMPLEMENT_CLASS(UBorder, "UMG", [](auto& C) {
    QS_PROPERTY(C, Background);
    QS_PROPERTY(C, BrushColor);
})

void UBorder::SetBrush(const FSlateBrush& InBrush)
{
    Background = InBrush;
    Invalidate(EInvalidateWidgetReason::Paint);
}

void UBorder::SetBrushColor(const FLinearColor& InColor)
{
    BrushColor = InColor;
    Invalidate(EInvalidateWidgetReason::Paint);
}

void UBorder::SetPadding(const FMargin& InPadding)
{
    // The border keeps no padding of its own, so without a content slot the call changes nothing,
    // and content added later does not receive the value.
    if (auto* Held = Cast<UBorderSlot>(GetContentSlot()))
    {
        Held->SetPadding(InPadding);
    }
}

void UBorder::SetHorizontalAlignment(EHorizontalAlignment InAlignment)
{
    if (auto* Held = Cast<UBorderSlot>(GetContentSlot()))
    {
        Held->SetHorizontalAlignment(InAlignment);
    }
}

void UBorder::SetVerticalAlignment(EVerticalAlignment InAlignment)
{
    if (auto* Held = Cast<UBorderSlot>(GetContentSlot()))
    {
        Held->SetVerticalAlignment(InAlignment);
    }
}

UClass* UBorder::GetSlotClass() const { return UBorderSlot::StaticClass(); }

FVector2D UBorder::ComputeDesiredSize() const
{
    const UWidget* Content = GetContent();
    if (!Content || Content->GetVisibility() == ESlateVisibility::Collapsed)
    {
        return FVector2D();
    }
    // The unchecked cast relies on GetSlotClass naming UBorderSlot as the slot type. Content of 50
    // by 20 with a padding of 5 on each side asks for 60 by 30.
    return Content->GetDesiredSize() + static_cast<const UBorderSlot*>(GetContentSlot())->GetPadding().GetDesiredSize();
}

void UBorder::ArrangeChildren(const FVector2D& AllottedSize)
{
    if (UWidget* Content = GetContent(); Content && Content->GetVisibility() != ESlateVisibility::Collapsed)
    {
        const FSlotPlacement Placement = static_cast<const UBorderSlot*>(GetContentSlot())->Place(AllottedSize, Content->GetDesiredSize());
        ArrangeChild(*Content, Placement.Position, Placement.Size);
    }
}

void UBorder::OnPaint(FSlateWindowElementList& OutElements, const FGeometry& Geometry, int32 LayerId) const
{
    FSlateDrawElement::MakeBox(OutElements, LayerId, this, Geometry, Background, BrushColor);
}
