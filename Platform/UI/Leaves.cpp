/*
 * Registers the simple widgets' properties and implements their setters. A setter stores its value
 * and then invalidates the cheapest thing that suffices: layout where the desired size may change,
 * paint where only the look does. The image's brush setters edit a copy and go through SetBrush,
 * which compares old and new.
 */
#include "UI/Image.h"
#include "UI/ProgressBar.h"
#include "UI/SlateBrushAsset.h"
#include "UI/SlateWidget.h"
#include "UI/SlateWindowElementList.h"
#include "UI/Spacer.h"
#include "UI/UILog.h"
#include "Content/Texture2D.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_STRUCT(FSlateBrush, "SlateCore", [](auto& S) {
    QS_PROPERTY(S, ResourceObject);
    QS_PROPERTY(S, ResourceName);
    QS_PROPERTY(S, ImageSize);
    QS_PROPERTY(S, TintColor);
})
QS_IMPLEMENT_CLASS(USlateBrushAsset, "SlateCore", [](auto& C) { QS_PROPERTY(C, Brush); })
QS_IMPLEMENT_CLASS(UImage, "UMG", [](auto& C) {
    QS_PROPERTY(C, Brush);
    QS_PROPERTY(C, ColorAndOpacity);
})
QS_IMPLEMENT_CLASS(USpacer, "UMG", [](auto& C) { QS_PROPERTY(C, Size); })
QS_IMPLEMENT_STRUCT(FProgressBarStyle, "UMG", [](auto& S) {
    QS_PROPERTY(S, BackgroundImage);
    QS_PROPERTY(S, FillImage);
})
QS_IMPLEMENT_CLASS(UProgressBar, "UMG", [](auto& C) {
    QS_PROPERTY(C, Percent);
    QS_PROPERTY(C, FillColorAndOpacity);
    QS_PROPERTY(C, BarFillType);
    QS_PROPERTY(C, WidgetStyle);
})

void UImage::SetBrush(const FSlateBrush& InBrush)
{
    // An equal brush invalidates nothing, so setting the same brush every frame costs only the
    // comparison.
    if (!(Brush == InBrush))
    {
        // Must be worked out before the assignment, which overwrites the old size.
        const bool bResized = !(Brush.ImageSize == InBrush.ImageSize);
        Brush = InBrush;
        Invalidate(bResized ? EInvalidateWidgetReason::Layout : EInvalidateWidgetReason::Paint);
    }
}

void UImage::SetBrushFromTexture(UTexture2D* Texture, bool bMatchSize)
{
    FSlateBrush NewBrush = Brush;
    NewBrush.ResourceObject = Texture;
    // A null texture clears the resource and leaves the image size as it was, even with
    // bMatchSize. A 256 x 128 texture with bMatchSize makes the image ask for 256 x 128, unless a
    // size override is set.
    if (bMatchSize && Texture)
    {
        NewBrush.ImageSize = FVector2D(Texture->SizeX, Texture->SizeY);
    }
    SetBrush(NewBrush);
}

void UImage::SetBrushResourceObject(UObject* Resource)
{
    FSlateBrush NewBrush = Brush;
    NewBrush.ResourceObject = Resource;
    SetBrush(NewBrush);
}

void UImage::SetBrushFromAsset(const USlateBrushAsset* Asset) { SetBrush(Asset ? Asset->Brush : FSlateBrush()); }

void UImage::SetColorAndOpacity(const FLinearColor& InColor)
{
    ColorAndOpacity = InColor;
    Invalidate(EInvalidateWidgetReason::Paint);
}

void UImage::OnPaint(FSlateWindowElementList& OutElements, const FGeometry& Geometry, int32 LayerId) const
{
    FSlateDrawElement::MakeBox(OutElements, LayerId, this, Geometry, Brush, ColorAndOpacity);
}

void USpacer::SetSize(FVector2D InSize)
{
    Size = InSize;
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UProgressBar::SetPercent(float InPercent)
{
    // A NaN or infinite value is refused and the previous percent stays. Finite values are stored
    // without clamping, so 1.5 remains 1.5.
    if (!std::isfinite(InPercent))
    {
        QS_LOG(LogUMG, Warning, "%s: %s refuses a percent that is not a number", __func__, GetName().c_str());
        return;
    }
    Percent = InPercent;
    Invalidate(EInvalidateWidgetReason::Paint);
}

void UProgressBar::SetFillColorAndOpacity(const FLinearColor& InColor)
{
    FillColorAndOpacity = InColor;
    Invalidate(EInvalidateWidgetReason::Paint);
}
