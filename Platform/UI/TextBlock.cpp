/*
 * Keeps a text with its font and colour and tells the widget base what a change affects: text and
 * font decide the measured size and so ask for layout, while colour asks just for paint.
 */
#include "UI/TextBlock.h"
#include "UI/FontMeasure.h"
#include "UI/SlateWidget.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTextBlock, "UMG", [](auto& C) {
    QS_PROPERTY(C, Text);
    QS_PROPERTY(C, ColorAndOpacity);
    QS_PROPERTY(C, Font);
})

void UTextBlock::SetText(const FText& InText)
{
    if (Text.EqualTo(InText))
    {
        return;
    }
    Text = InText;
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UTextBlock::SetColorAndOpacity(const FLinearColor& InColor)
{
    ColorAndOpacity = InColor;
    Invalidate(EInvalidateWidgetReason::Paint);
}

void UTextBlock::SetFont(const FSlateFontInfo& InFont)
{
    Font = InFont;
    Invalidate(EInvalidateWidgetReason::Layout);
}

FVector2D UTextBlock::ComputeDesiredSize() const { return FSlateFontMeasure::Measure(Text.ToString(), Font); }
