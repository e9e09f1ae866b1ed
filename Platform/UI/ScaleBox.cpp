/*
 * Lays the child out at its own desired size and scales the result to suit the space the box gets.
 * GetScale picks the factor from the stretch mode and the allowed direction, and ArrangeChildren
 * places the scaled child by its slot's alignment. The setters invalidate the layout, so a new
 * factor takes effect at the next arrangement.
 */
#include "UI/ScaleBox.h"
#include "UI/SlateWidget.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UScaleBoxSlot, "UMG")
QS_IMPLEMENT_CLASS(UScaleBox, "UMG", [](auto& C) {
    QS_PROPERTY(C, Stretch);
    QS_PROPERTY(C, StretchDirection);
    QS_PROPERTY(C, UserSpecifiedScale);
})

UScaleBoxSlot::UScaleBoxSlot()
{
    HorizontalAlignment = EHorizontalAlignment::HAlign_Center;
    VerticalAlignment = EVerticalAlignment::VAlign_Center;
}

void UScaleBox::SetStretch(EStretch InStretch)
{
    Stretch = InStretch;
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UScaleBox::SetStretchDirection(EStretchDirection InDirection)
{
    StretchDirection = InDirection;
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UScaleBox::SetUserSpecifiedScale(float InScale)
{
    UserSpecifiedScale = InScale;
    Invalidate(EInvalidateWidgetReason::Layout);
}

UClass* UScaleBox::GetSlotClass() const { return UScaleBoxSlot::StaticClass(); }

float UScaleBox::GetScale(FVector2D AllottedSize) const
{
    const UWidget* Content = GetContent();
    const FVector2D Desired = Content ? Content->GetDesiredSize() : FVector2D();
    // A child without extent on an axis, or no child, counts as ratio 1, which avoids dividing by
    // zero.
    const double RatioX = Desired.X > 0.0 ? AllottedSize.X / Desired.X : 1.0;
    const double RatioY = Desired.Y > 0.0 ? AllottedSize.Y / Desired.Y : 1.0;
    double Scale = 1.0;
    switch (Stretch)
    {
    case EStretch::ScaleToFit:
        // For a child of 100 by 100 in a space of 200 by 100 the ratios are 2 and 1: fitting takes
        // 1 and shows it whole, filling takes 2 and overflows vertically.
        Scale = std::min(RatioX, RatioY);
        break;
    case EStretch::ScaleToFitX:
        Scale = RatioX;
        break;
    case EStretch::ScaleToFitY:
        Scale = RatioY;
        break;
    case EStretch::ScaleToFill:
        Scale = std::max(RatioX, RatioY);
        break;
    case EStretch::UserSpecified:
        Scale = UserSpecifiedScale;
        break;
    default:
        break;
    }
    // Applies to the user's scale as well: with DownOnly a factor of 2 becomes 1.
    if (StretchDirection == EStretchDirection::DownOnly)
    {
        Scale = std::min(Scale, 1.0);
    }
    else if (StretchDirection == EStretchDirection::UpOnly)
    {
        Scale = std::max(Scale, 1.0);
    }
    return float(Scale);
}

FVector2D UScaleBox::ComputeDesiredSize() const
{
    const UWidget* Content = GetContent();
    if (!Content || Content->GetVisibility() == ESlateVisibility::Collapsed)
    {
        return FVector2D();
    }
    // The fitted factors depend on the space given, which is not known yet, so those modes ask for
    // the unscaled size.
    return Stretch == EStretch::UserSpecified ? Content->GetDesiredSize() * UserSpecifiedScale : Content->GetDesiredSize();
}

void UScaleBox::ArrangeChildren(const FVector2D& AllottedSize)
{
    UWidget* Content = GetContent();
    if (!Content || Content->GetVisibility() == ESlateVisibility::Collapsed)
    {
        return;
    }
    // The child is resized rather than scaled here, so alignment and stretch direction play no
    // part.
    if (Stretch == EStretch::Fill)
    {
        ArrangeChild(*Content, FVector2D(), AllottedSize);
        return;
    }
    const float Scale = GetScale(AllottedSize);
    const FVector2D Desired = Content->GetDesiredSize();
    const FVector2D Shown = Desired * Scale;
    // The cast relies on GetSlotClass naming UScaleBoxSlot.
    const auto* Placement = static_cast<const UScaleBoxSlot*>(GetContentSlot());
    // Aligned as the scaled child: a filling alignment centres it.
    const auto Offset = [](double Space, double Length, int32 Where) { return Where == 1 ? 0.0 : Where == 3 ? Space - Length : (Space - Length) * 0.5; };
    // Offsets use the scaled size, but the child receives its unscaled size along with the factor.
    // A centred child shown 200 wide in a space of 100 starts at -50 and overflows both sides
    // equally.
    ArrangeChild(*Content,
                 FVector2D(Offset(AllottedSize.X, Shown.X, int32(Placement->GetHorizontalAlignment())),
                           Offset(AllottedSize.Y, Shown.Y, int32(Placement->GetVerticalAlignment()))),
                 Desired, Scale);
}
