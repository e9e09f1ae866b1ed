/*
 * Places each child from its slot's anchors, offsets and alignment, and keeps the slots sorted by
 * z-order. Slot setters change the layout data and invalidate the parent; a z-order change, like
 * adding or removing a slot, also marks the cached order dirty. The next GetDrawOrder call then
 * rebuilds it for both arranging and visiting.
 */
#include "UI/CanvasPanel.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FAnchors, "UMG", [](auto& S) {
    QS_PROPERTY(S, Minimum);
    QS_PROPERTY(S, Maximum);
})
QS_IMPLEMENT_STRUCT(FAnchorData, "UMG", [](auto& S) {
    QS_PROPERTY(S, Offsets);
    QS_PROPERTY(S, Anchors);
    QS_PROPERTY(S, Alignment);
})
QS_IMPLEMENT_CLASS(UCanvasPanelSlot, "UMG", [](auto& C) {
    QS_PROPERTY(C, LayoutData);
    QS_PROPERTY(C, bAutoSize);
    QS_PROPERTY(C, ZOrder);
})
QS_IMPLEMENT_CLASS(UCanvasPanel, "UMG")

void UCanvasPanelSlot::SetLayout(const FAnchorData& InLayout)
{
    LayoutData = InLayout;
    InvalidateParentLayout();
}

void UCanvasPanelSlot::SetAnchors(const FAnchors& InAnchors)
{
    LayoutData.Anchors = InAnchors;
    InvalidateParentLayout();
}

void UCanvasPanelSlot::SetOffsets(const FMargin& InOffsets)
{
    LayoutData.Offsets = InOffsets;
    InvalidateParentLayout();
}

void UCanvasPanelSlot::SetPosition(FVector2D Position)
{
    // On a stretched axis this sets the inset from the minimum anchor; the far offset stays as it
    // was.
    LayoutData.Offsets.Left = float(Position.X);
    LayoutData.Offsets.Top = float(Position.Y);
    InvalidateParentLayout();
}

void UCanvasPanelSlot::SetSize(FVector2D Size)
{
    LayoutData.Offsets.Right = float(Size.X);
    LayoutData.Offsets.Bottom = float(Size.Y);
    InvalidateParentLayout();
}

void UCanvasPanelSlot::SetAlignment(FVector2D Alignment)
{
    LayoutData.Alignment = Alignment;
    InvalidateParentLayout();
}

void UCanvasPanelSlot::SetAutoSize(bool bInAutoSize)
{
    bAutoSize = bInAutoSize;
    InvalidateParentLayout();
}

void UCanvasPanelSlot::SetZOrder(int32 InZOrder)
{
    ZOrder = InZOrder;
    if (auto* Canvas = Cast<UCanvasPanel>(Parent))
    {
        // The canvas's own hooks cover slots being added or removed, so a changed z-order has to
        // mark the order here, or the old sorting would stay in use.
        Canvas->bOrderDirty = true;
    }
    InvalidateParentLayout();
}

FSlotPlacement UCanvasPanelSlot::Place(FVector2D CanvasSize, FVector2D Desired) const
{
    const auto Axis = [&](double Canvas, double AnchorMin, double AnchorMax, double Near, double Far, double Align, double DesiredLength) {
        const double From = AnchorMin * Canvas;
        if (AnchorMin != AnchorMax)
        {
            // Stretched axis: on a canvas of 800 with anchors 0.25 and 0.75 and offsets 10 and 20,
            // the child starts at 210 and is 600 - 20 - 210 = 370 long.
            const double Start = From + Near;
            return std::pair(Start, std::max(AnchorMax * Canvas - Far - Start, 0.0));
        }
        const double Length = bAutoSize ? DesiredLength : Far;
        // Point axis: on a canvas of 800 with anchor 0.5, offset 0, length 100 and alignment 0.5,
        // the child starts at 400 - 50 = 350.
        return std::pair(From + Near - Align * Length, Length);
    };
    const FMargin& O = LayoutData.Offsets;
    const FAnchors& A = LayoutData.Anchors;
    const auto [X, Width] = Axis(CanvasSize.X, A.Minimum.X, A.Maximum.X, O.Left, O.Right, LayoutData.Alignment.X, Desired.X);
    const auto [Y, Height] = Axis(CanvasSize.Y, A.Minimum.Y, A.Maximum.Y, O.Top, O.Bottom, LayoutData.Alignment.Y, Desired.Y);
    return {FVector2D(X, Y), FVector2D(Width, Height)};
}

UCanvasPanelSlot* UCanvasPanel::AddChildToCanvas(UWidget* Child) { return Cast<UCanvasPanelSlot>(AddChild(Child)); }

UClass* UCanvasPanel::GetSlotClass() const { return UCanvasPanelSlot::StaticClass(); }

// Returns the cached vector itself, which a later call refills in place if the order has become
// dirty meanwhile.
const std::vector<UCanvasPanelSlot*>& UCanvasPanel::GetDrawOrder() const
{
    if (bOrderDirty)
    {
        DrawOrder.clear();
        for (UPanelSlot* Held : GetSlots())
        {
            DrawOrder.push_back(static_cast<UCanvasPanelSlot*>(Held));
        }
        // The sort must be stable to keep slot order among equals: z-orders 1, 0, 1 for A, B, C
        // give B, A, C.
        std::stable_sort(DrawOrder.begin(), DrawOrder.end(), [](const UCanvasPanelSlot* A, const UCanvasPanelSlot* B) { return A->GetZOrder() < B->GetZOrder(); });
        bOrderDirty = false;
    }
    return DrawOrder;
}

void UCanvasPanel::ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const
{
    const std::vector<UCanvasPanelSlot*>& Order = GetDrawOrder();
    // A visitor may add, remove or reorder slots. The walk stops once the order is dirty, leaving
    // the remaining children unvisited, and it goes by index because a rebuild would invalidate
    // iterators.
    for (size_t Index = 0; Index < Order.size() && !bOrderDirty; ++Index)
    {
        if (UWidget* Content = Order[Index]->Content)
        {
            Visitor(*Content);
        }
    }
}

void UCanvasPanel::ArrangeChildren(const FVector2D& AllottedSize)
{
    for (UCanvasPanelSlot* Held : GetDrawOrder())
    {
        // Collapsed children get no rectangle here, although ForEachLayoutChild still visits them.
        if (UWidget* Content = Held->Content; Content && Content->GetVisibility() != ESlateVisibility::Collapsed)
        {
            const FSlotPlacement Placement = Held->Place(AllottedSize, Content->GetDesiredSize());
            ArrangeChild(*Content, Placement.Position, Placement.Size);
        }
    }
}
