#pragma once
// A panel that places each child freely by the anchors, offsets and alignment of its slot (CanvasPanelSlot.h). A
// canvas asks for no size of its own: it takes the space its parent gives it (a root, a filling slot). Its children
// are laid out, listed and drawn in their slots' z-order.
#include "UI/CanvasPanelSlot.h"
#include "UI/PanelWidget.h"

class UCanvasPanel : public UPanelWidget
{
    QS_CLASS(UCanvasPanel, UPanelWidget)
public:
    // Takes the child into a new slot of the canvas (null for none); the child's Slot names it.
    UCanvasPanelSlot* AddChildToCanvas(UWidget* Child);

protected:
    UClass* GetSlotClass() const override;
    FVector2D ComputeDesiredSize() const override { return FVector2D(); }
    void ArrangeChildren(const FVector2D& AllottedSize) override;
    void ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const override;
    void OnSlotAdded(UPanelSlot& Slot) override { bOrderDirty = true; }
    void OnSlotRemoved(UPanelSlot& Slot) override { bOrderDirty = true; }

private:
    friend class UCanvasPanelSlot;
    // The slots by z-order, made again after a change.
    const std::vector<UCanvasPanelSlot*>& GetDrawOrder() const;
    mutable std::vector<UCanvasPanelSlot*> DrawOrder;
    mutable bool bOrderDirty = true;
};
