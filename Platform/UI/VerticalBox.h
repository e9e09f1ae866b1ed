#pragma once
// A panel that stacks its children top to bottom, in the order they were added (BoxLayout.h for the rule).
#include "UI/PanelWidget.h"
#include "UI/VerticalBoxSlot.h"

class UVerticalBox : public UPanelWidget
{
    QS_CLASS(UVerticalBox, UPanelWidget)
public:
    UVerticalBoxSlot* AddChildToVerticalBox(UWidget* Content) { return Cast<UVerticalBoxSlot>(AddChild(Content)); }

protected:
    UClass* GetSlotClass() const override;
    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;
};
