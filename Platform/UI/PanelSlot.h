#pragma once
// Where a panel holds one child: the child (Content), the panel (Parent) and, in the subclass of the panel's kind,
// how the panel places it. A change of a placement asks the panel for layout again.
#include "Object/Object.h"

class UPanelWidget;
class UWidget;

class UPanelSlot : public UObject
{
    QS_CLASS(UPanelSlot, UObject)
public:
    UWidget* Content = nullptr;
    UPanelWidget* Parent = nullptr;

protected:
    // The panel lays its children out again.
    void InvalidateParentLayout() const;
};
