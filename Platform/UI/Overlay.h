#pragma once
// A panel that lays every child over the whole of it, each aligned by its slot, later children above earlier ones.
// It asks for the largest of its children's desired sizes with their paddings.
#include "UI/OverlaySlot.h"
#include "UI/PanelWidget.h"

class UOverlay : public UPanelWidget
{
    QS_CLASS(UOverlay, UPanelWidget)
public:
    UOverlaySlot* AddChildToOverlay(UWidget* Content) { return Cast<UOverlaySlot>(AddChild(Content)); }

protected:
    UClass* GetSlotClass() const override;
    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;
};
