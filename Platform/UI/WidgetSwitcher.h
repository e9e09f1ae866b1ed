#pragma once
// A panel that shows one of its children, the active one (by index, held within its children; INDEX_NONE while it has
// none); the others are live but get no geometry and do not tick. It asks for the active child's desired size with its
// padding.
#include "Core/Delegate.h"
#include "UI/PanelWidget.h"
#include "UI/WidgetSwitcherSlot.h"

class UWidgetSwitcher : public UPanelWidget
{
    QS_CLASS(UWidgetSwitcher, UPanelWidget)
public:
    // Held within 0 .. count - 1.
    virtual void SetActiveWidgetIndex(int32 Index);
    int32 GetActiveWidgetIndex() const;
    // Nothing for a widget that is no child.
    void SetActiveWidget(UWidget* Widget);
    UWidget* GetActiveWidget() const { return GetChildAt(GetActiveWidgetIndex()); }
    int32 GetNumWidgets() const { return GetChildrenCount(); }
    UWidget* GetWidgetAtIndex(int32 Index) const { return GetChildAt(Index); }

protected:
    UClass* GetSlotClass() const override;
    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;
    void ForEachShownChild(TFunctionRef<void(UWidget&)> Visitor) const override;

    int32 ActiveWidgetIndex = 0;
};
