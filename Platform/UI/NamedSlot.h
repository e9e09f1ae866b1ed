#pragma once
// A place in a user widget's tree, named by the widget's own name, whose content the user of the widget sets
// (UUserWidget::SetContentForSlot). Its content fills it.
#include "UI/ContentWidget.h"

class UNamedSlot : public UContentWidget
{
    QS_CLASS(UNamedSlot, UContentWidget)
protected:
    UClass* GetSlotClass() const override;
    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;
};
