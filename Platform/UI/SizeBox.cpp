/*
 * Works out the size the box asks for from its child and the limits set on it, then places the
 * child in whatever size the box is given. Each limit is a value paired with a flag: the setters
 * write both and invalidate layout, and the value counts only while its flag is set. The limits
 * shape the desired size alone; arranging works from the allotted size and does not read them.
 */
#include "UI/SizeBox.h"
#include "UI/SlateWidget.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(USizeBoxSlot, "UMG")
QS_IMPLEMENT_CLASS(USizeBox, "UMG", [](auto& C) {
    QS_PROPERTY(C, bOverride_WidthOverride);
    QS_PROPERTY(C, bOverride_HeightOverride);
    QS_PROPERTY(C, bOverride_MinDesiredWidth);
    QS_PROPERTY(C, bOverride_MinDesiredHeight);
    QS_PROPERTY(C, bOverride_MaxDesiredWidth);
    QS_PROPERTY(C, bOverride_MaxDesiredHeight);
    QS_PROPERTY(C, WidthOverride);
    QS_PROPERTY(C, HeightOverride);
    QS_PROPERTY(C, MinDesiredWidth);
    QS_PROPERTY(C, MinDesiredHeight);
    QS_PROPERTY(C, MaxDesiredWidth);
    QS_PROPERTY(C, MaxDesiredHeight);
})

namespace
{
// The flag, not the value, says whether a limit is set, so 0 is a limit like any other.
void SetOverride(USizeBox& Box, float& Value, bool& bSet, float NewValue)
{
    Value = NewValue;
    bSet = true;
    Box.Invalidate(EInvalidateWidgetReason::Layout);
}
} // namespace

void USizeBox::SetWidthOverride(float Width) { SetOverride(*this, WidthOverride, bOverride_WidthOverride, Width); }
void USizeBox::SetHeightOverride(float Height) { SetOverride(*this, HeightOverride, bOverride_HeightOverride, Height); }
void USizeBox::SetMinDesiredWidth(float Width) { SetOverride(*this, MinDesiredWidth, bOverride_MinDesiredWidth, Width); }
void USizeBox::SetMinDesiredHeight(float Height) { SetOverride(*this, MinDesiredHeight, bOverride_MinDesiredHeight, Height); }
void USizeBox::SetMaxDesiredWidth(float Width) { SetOverride(*this, MaxDesiredWidth, bOverride_MaxDesiredWidth, Width); }
void USizeBox::SetMaxDesiredHeight(float Height) { SetOverride(*this, MaxDesiredHeight, bOverride_MaxDesiredHeight, Height); }

void USizeBox::ClearWidthOverride()
{
    // The old width stays stored and GetWidthOverride still returns it; without the flag it no
    // longer affects the desired size.
    bOverride_WidthOverride = false;
    Invalidate(EInvalidateWidgetReason::Layout);
}

void USizeBox::ClearHeightOverride()
{
    bOverride_HeightOverride = false;
    Invalidate(EInvalidateWidgetReason::Layout);
}

UClass* USizeBox::GetSlotClass() const { return USizeBoxSlot::StaticClass(); }

FVector2D USizeBox::ComputeDesiredSize() const
{
    FVector2D Desired;
    // A missing or collapsed child adds neither its size nor the slot's padding, yet the limits
    // below still apply, so an empty box can ask for room.
    if (const UWidget* Content = GetContent(); Content && Content->GetVisibility() != ESlateVisibility::Collapsed)
    {
        Desired = Content->GetDesiredSize() + static_cast<const USizeBoxSlot*>(GetContentSlot())->GetPadding().GetDesiredSize();
    }
    // An override settles the axis before the minimum and maximum are looked at. The maximum comes
    // after the minimum and so wins when they cross: a length of 80 with minimum 120 and maximum
    // 100 becomes 120, then 100.
    const auto Axis = [](double Length, bool bOverride, float Override, bool bMin, float Min, bool bMax, float Max) {
        if (bOverride)
        {
            // The cast keeps the lambda's deduced return type the same at each return; a plain
            // float here would not compile.
            return double(Override);
        }
        if (bMin)
        {
            Length = std::max(Length, double(Min));
        }
        if (bMax)
        {
            Length = std::min(Length, double(Max));
        }
        return Length;
    };
    return FVector2D(Axis(Desired.X, bOverride_WidthOverride, WidthOverride, bOverride_MinDesiredWidth, MinDesiredWidth, bOverride_MaxDesiredWidth,
                          MaxDesiredWidth),
                     Axis(Desired.Y, bOverride_HeightOverride, HeightOverride, bOverride_MinDesiredHeight, MinDesiredHeight, bOverride_MaxDesiredHeight,
                          MaxDesiredHeight));
}

void USizeBox::ArrangeChildren(const FVector2D& AllottedSize)
{
    if (UWidget* Content = GetContent(); Content && Content->GetVisibility() != ESlateVisibility::Collapsed)
    {
        // Place gets the child's own desired size, not the limited one the box asked for, so the
        // slot's padding and alignment alone decide how the child sits in the allotted size.
        const FSlotPlacement Placement = static_cast<const USizeBoxSlot*>(GetContentSlot())->Place(AllottedSize, Content->GetDesiredSize());
        ArrangeChild(*Content, Placement.Position, Placement.Size);
    }
}
