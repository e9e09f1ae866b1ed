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

float UScrollBox::GetScrollOffsetOfEnd() const { return float(std::max(ContentLength - ViewLength, 0.0)); }

void UScrollBox::SetScrollOffset(float Offset)
{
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
    const double Start = ((bHorizontal ? Own.Position.X - Box.Position.X : Own.Position.Y - Box.Position.Y) / std::max(Box.Scale, 1e-6f)) + ScrollOffset;
    const double Length = bHorizontal ? Own.LocalSize.X : Own.LocalSize.Y;
    double Offset = ScrollOffset;
    switch (Destination)
    {
    case EDescendantScrollDestination::IntoView:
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
    ViewLength = bHorizontal ? AllottedSize.X : AllottedSize.Y;
    ContentLength = bHorizontal ? Desired.X : Desired.Y;
    ScrollOffset = std::clamp(ScrollOffset, 0.0f, GetScrollOffsetOfEnd());
    QSBoxLayout::Arrange(Orientation, AllottedSize, ScrollOffset, false, [this](auto Visit) { ForEachScrollChild(*this, Visit); },
                         [this](UWidget& Child, FVector2D Position, FVector2D Size) { ArrangeChild(Child, Position, Size); });
}

FReply UScrollBox::NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
    const float Before = ScrollOffset;
    // Turning away from the user (a positive turn) scrolls towards the start.
    SetScrollOffset(ScrollOffset - InMouseEvent.GetWheelDelta() * WheelScrollMultiplier);
    return ScrollOffset != Before ? FReply::Handled() : FReply::Unhandled();
}
