#pragma once
// A panel that stacks its children along its orientation at their desired lengths (BoxLayout.h, without Fill) and
// shows them scrolled by an offset: every child moves back by it. The offset stays between 0 and the end (the
// children's length beyond the box's, as of the last layout). It asks for its children's desired size. A turn of the
// mouse wheel over it (or from the action router's gamepad scrolling) scrolls it back by WheelScrollMultiplier units a
// notch; at either end the turn goes on to the widgets around it. Its scroll bar's thumb may hold a widget of its own:
// that widget is laid along the box's far side (the right for a vertical box, the bottom for a horizontal one), as
// long along the bar as the view's share of the content and as far along as the offset's; it is not scrolled.
#include "UI/PanelWidget.h"
#include "UI/ScrollBoxSlot.h"

// Where a widget scrolled into view stands: just inside the view, at its start, centre or end.
QS_ENUM(EDescendantScrollDestination, uint8, IntoView, TopOrLeft, Center, BottomOrRight)

class UScrollBox : public UPanelWidget
{
    QS_CLASS(UScrollBox, UPanelWidget)
public:
    // Layout units along the box; a value that is not a number is refused.
    void SetScrollOffset(float Offset);
    float GetScrollOffset() const { return ScrollOffset; }
    float GetScrollOffsetOfEnd() const;
    void ScrollToStart() { SetScrollOffset(0.0f); }
    void ScrollToEnd() { SetScrollOffset(GetScrollOffsetOfEnd()); }
    // Moves the offset so that the child holding Widget (Widget itself, or one of its ancestors) stands at the
    // destination, Padding away from the view's edge; nothing before the first layout or for a widget outside.
    void ScrollWidgetIntoView(const UWidget* Widget, EDescendantScrollDestination Destination = EDescendantScrollDestination::IntoView,
                              float Padding = 0.0f);
    void SetOrientation(EOrientation InOrientation);
    EOrientation GetOrientation() const { return Orientation; }

    // The widget drawn as the scroll bar's thumb (none: the bar's own look); the old one is released first.
    void SetThumbContent(UWidget* Content);
    UWidget* GetThumbContent() const { return Thumb; }

    // Layout units a notch of the wheel scrolls.
    float WheelScrollMultiplier = 12.0f;

protected:
    UClass* GetSlotClass() const override;
    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;
    FReply NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
    void ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const override;

    EOrientation Orientation = EOrientation::Orient_Vertical;
    float ScrollOffset = 0.0f;

private:
    // As of the last layout: the view's and the children's lengths along the box.
    double ViewLength = 0.0;
    double ContentLength = 0.0;
    UWidget* Thumb = nullptr;
};
