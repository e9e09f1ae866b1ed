/*
 * Lays its children end to end along one axis, shifted by a scroll offset, and moves that offset
 * on a turn of the wheel, on request or to reveal a descendant. Layout stores the view's and the
 * content's lengths, and the offset's limits are read from them, so new children or a new box size
 * count only once the box has been arranged again. Setting the offset clamps it and invalidates
 * layout; the children move with the next arrange. The thumb is held apart from the slots, so it
 * is adopted, visited and arranged by steps of its own.
 */
#include "UI/ScrollBox.h"
#include "UI/SlateWidget.h"
#include "UI/UILog.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UScrollBoxSlot, "UMG")
QS_IMPLEMENT_CLASS(UScrollBox, "UMG", [](auto& C) {
    QS_PROPERTY(C, Orientation);
    QS_PROPERTY(C, ScrollOffset);
})

namespace
{
// Feeds both the measuring and the arranging, so the two agree on which children count: a slot
// without content is skipped. The unchecked cast relies on GetSlotClass naming a class derived
// from UBoxSlot.
void ForEachScrollChild(const UPanelWidget& Box, TFunctionRef<void(UWidget&, const FBoxChildLayout&)> Visit)
{
    for (UPanelSlot* Held : Box.GetSlots())
    {
        if (Held->Content)
        {
            Visit(*Held->Content, static_cast<const UBoxSlot*>(Held)->GetChildLayout());
        }
    }
}
} // namespace

UClass* UScrollBox::GetSlotClass() const { return UScrollBoxSlot::StaticClass(); }

// Content of 500 in a view of 200 ends at 300; content shorter than the view ends at 0. Before the
// first layout both lengths are 0, and so is the end.
float UScrollBox::GetScrollOffsetOfEnd() const { return float(std::max(ContentLength - ViewLength, 0.0)); }

void UScrollBox::SetScrollOffset(float Offset)
{
    // std::clamp would let a NaN through, since comparisons with it are false, and the NaN would
    // then reach every child's position. Infinities are refused as well.
    if (!std::isfinite(Offset))
    {
        QS_LOG(LogUMG, Warning, "%s: %s refuses a scroll offset that is not a number", __func__, GetName().c_str());
        return;
    }
    ScrollOffset = std::clamp(Offset, 0.0f, std::max(GetScrollOffsetOfEnd(), 0.0f));
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UScrollBox::SetOrientation(EOrientation InOrientation)
{
    // The stored lengths still belong to the old axis until the next arrange measures them again.
    Orientation = InOrientation;
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UScrollBox::ScrollWidgetIntoView(const UWidget* Widget, EDescendantScrollDestination Destination, float Padding)
{
    const UWidget* Child = Widget;
    while (Child && Child->GetParent() != this)
    {
        Child = Child->GetParent();
    }
    if (!Child || !Child->HasCachedGeometry() || !HasCachedGeometry())
    {
        return;
    }
    // The child's extent in the scrolled content: its place in the view plus the offset.
    const bool bHorizontal = Orientation == EOrientation::Orient_Horizontal;
    const FGeometry Box = GetCachedGeometry();
    const FGeometry Own = Child->GetCachedGeometry();
    // Cached positions are absolute and scaled while the offset is in layout units, hence the
    // division. At scale 2, a child 100 below the box's top with an offset of 30 starts at 100 / 2
    // + 30 = 80. The lower bound on the scale keeps a scale of 0 from dividing by zero.
    const double Start = ((bHorizontal ? Own.Position.X - Box.Position.X : Own.Position.Y - Box.Position.Y) / std::max(Box.Scale, 1e-6f)) + ScrollOffset;
    const double Length = bHorizontal ? Own.LocalSize.X : Own.LocalSize.Y;
    double Offset = ScrollOffset;
    switch (Destination)
    {
    case EDescendantScrollDestination::IntoView:
        // Moves no further than needed, and not at all for a child already inside. With offset 0,
        // a view of 200 and no padding, a child from 180 to 230 gives 230 - 200 = 30. The start is
        // tested first, so it wins when both ends stick out.
        if (Start - Padding < Offset)
        {
            Offset = Start - Padding;
        }
        else if (Start + Length + Padding > Offset + ViewLength)
        {
            Offset = Start + Length + Padding - ViewLength;
        }
        break;
    case EDescendantScrollDestination::TopOrLeft:
        Offset = Start - Padding;
        break;
    case EDescendantScrollDestination::Center:
        Offset = Start + Length * 0.5 - ViewLength * 0.5;
        break;
    case EDescendantScrollDestination::BottomOrRight:
        Offset = Start + Length + Padding - ViewLength;
        break;
    }
    // The setter clamps, so a child near either end of the content may stand short of the place
    // asked for.
    SetScrollOffset(float(Offset));
}

FVector2D UScrollBox::ComputeDesiredSize() const
{
    return QSBoxLayout::ComputeDesiredSize(Orientation, [this](auto Visit) { ForEachScrollChild(*this, Visit); });
}

void UScrollBox::ArrangeChildren(const FVector2D& AllottedSize)
{
    const FVector2D Desired = GetDesiredSize();
    const bool bHorizontal = Orientation == EOrientation::Orient_Horizontal;
    // Both lengths must be stored before the clamp below, which reads them through
    // GetScrollOffsetOfEnd. When content shrinks from 500 to 300 in a view of 200, an offset of
    // 300 is pulled back to 100.
    ViewLength = bHorizontal ? AllottedSize.X : AllottedSize.Y;
    ContentLength = bHorizontal ? Desired.X : Desired.Y;
    ScrollOffset = std::clamp(ScrollOffset, 0.0f, GetScrollOffsetOfEnd());
    QSBoxLayout::Arrange(Orientation, AllottedSize, ScrollOffset, false, [this](auto Visit) { ForEachScrollChild(*this, Visit); },
                         [this](UWidget& Child, FVector2D Position, FVector2D Size) { ArrangeChild(Child, Position, Size); });
    if (!Thumb || Thumb->GetVisibility() == ESlateVisibility::Collapsed)
    {
        return;
    }
    // The thumb spans the view's share of the content, from the offset's share; all of the bar while it all fits.
    const double Share = ContentLength > ViewLength && ContentLength > 0.0 ? ViewLength / ContentLength : 1.0;
    // Content of 400 in a view of 200 at offset 100 has a share of 0.5: the thumb is 100 long and
    // starts at 200 * 100 / 400 = 50. At the end, offset 200, it starts at 100 and finishes flush
    // with the view.
    const double Length = ViewLength * Share;
    const double Start = ContentLength > 0.0 ? ViewLength * (ScrollOffset / ContentLength) : 0.0;
    const FVector2D ThumbDesired = Thumb->GetDesiredSize();
    if (bHorizontal)
    {
        const double Breadth = std::min(ThumbDesired.Y, AllottedSize.Y);
        ArrangeChild(*Thumb, FVector2D(Start, AllottedSize.Y - Breadth), FVector2D(Length, Breadth));
    }
    else
    {
        const double Breadth = std::min(ThumbDesired.X, AllottedSize.X);
        ArrangeChild(*Thumb, FVector2D(AllottedSize.X - Breadth, Start), FVector2D(Breadth, Length));
    }
}

void UScrollBox::SetThumbContent(UWidget* Content)
{
    // Returning early spares a widget that is already the thumb from being released and adopted
    // again.
    if (Content == Thumb)
    {
        return;
    }
    if (Thumb)
    {
        ReleaseLayoutChild(*Thumb);
    }
    Thumb = Content;
    if (Thumb)
    {
        AdoptLayoutChild(*Thumb);
    }
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UScrollBox::ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const
{
    UPanelWidget::ForEachLayoutChild(Visitor);
    if (Thumb)
    {
        Visitor(*Thumb);
    }
}

FReply UScrollBox::NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
    const float Before = ScrollOffset;
    // Turning away from the user (a positive turn) scrolls towards the start.
    SetScrollOffset(ScrollOffset - InMouseEvent.GetWheelDelta() * WheelScrollMultiplier);
    // The clamped offset decides. At offset 5 with a multiplier of 12, a turn of +1 asks for -7
    // and stops at 0, which still counts as handled; the next such turn changes nothing and is
    // unhandled.
    return ScrollOffset != Before ? FReply::Handled() : FReply::Unhandled();
}
