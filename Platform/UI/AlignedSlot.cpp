/*
 * Holds a slot's padding and alignments and turns them into a child's rectangle. Each setter
 * stores its value and then invalidates the parent's layout, because a new value shows only when
 * Place is asked again.
 */
#include "UI/AlignedSlot.h"
#include "UI/BoxSlot.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAlignedSlot, "UMG", [](auto& C) {
    QS_PROPERTY(C, Padding);
    QS_PROPERTY(C, HorizontalAlignment);
    QS_PROPERTY(C, VerticalAlignment);
})
QS_IMPLEMENT_CLASS(UBoxSlot, "UMG", [](auto& C) { QS_PROPERTY(C, Size); })

void UAlignedSlot::SetPadding(const FMargin& InPadding)
{
    Padding = InPadding;
    InvalidateParentLayout();
}

void UAlignedSlot::SetHorizontalAlignment(EHorizontalAlignment InAlignment)
{
    HorizontalAlignment = InAlignment;
    InvalidateParentLayout();
}

void UAlignedSlot::SetVerticalAlignment(EVerticalAlignment InAlignment)
{
    VerticalAlignment = InAlignment;
    InvalidateParentLayout();
}

FSlotPlacement UAlignedSlot::Place(FVector2D SpaceSize, FVector2D Desired) const
{
    // Alignment works inside the padding: 100 wide with Left 10 and Right 20 leaves 70 to align
    // in, and the resulting offset is then counted from 10.
    const FAlignedSpan X = AlignHorizontally(HorizontalAlignment, SpaceSize.X - Padding.Left - Padding.Right, Desired.X);
    const FAlignedSpan Y = AlignVertically(VerticalAlignment, SpaceSize.Y - Padding.Top - Padding.Bottom, Desired.Y);
    return {FVector2D(Padding.Left + X.Offset, Padding.Top + Y.Offset), FVector2D(X.Length, Y.Length)};
}

void UBoxSlot::SetSize(const FSlateChildSize& InSize)
{
    Size = InSize;
    InvalidateParentLayout();
}
