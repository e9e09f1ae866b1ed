#pragma once
// A health bar split into segments; the layout's script makes the segments in SegmentEntryBox.
#include "UI/UserWidget.h"

class UDynamicEntryBox;

class USegmentedHealthBarWidgetBase : public UUserWidget
{
    QS_CLASS(USegmentedHealthBarWidgetBase, UUserWidget)
public:
    UDynamicEntryBox* SegmentEntryBox = nullptr;
    int32 SegmentCount = 0;

    // The designer's reaction to a segment made in the editor's preview.
    virtual void OnDesignerEntryCreated(UUserWidget* InWidget) {}
};
