#pragma once
// A panel of one child (a border, a size box, a named slot).
#include "UI/PanelWidget.h"

class UContentWidget : public UPanelWidget
{
    QS_CLASS(UContentWidget, UPanelWidget)
public:
    UContentWidget() { bCanHaveMultipleChildren = false; }
    // Replaces the child (null removes it); the new slot, null for none.
    UPanelSlot* SetContent(UWidget* Content);
    UWidget* GetContent() const { return GetChildAt(0); }
    UPanelSlot* GetContentSlot() const { return GetSlots().empty() ? nullptr : GetSlots().front(); }
};
