#pragma once
// A panel that lines its children up left to right, in the order they were added (BoxLayout.h for the rule).
#include "UI/HorizontalBoxSlot.h"
#include "UI/PanelWidget.h"

class UHorizontalBox : public UPanelWidget
{
    QS_CLASS(UHorizontalBox, UPanelWidget)
public:
    UHorizontalBoxSlot* AddChildToHorizontalBox(UWidget* Content) { return Cast<UHorizontalBoxSlot>(AddChild(Content)); }

protected:
    UClass* GetSlotClass() const override;
    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;
};
