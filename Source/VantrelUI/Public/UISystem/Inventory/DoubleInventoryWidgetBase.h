#pragma once
// The screen of two item grids side by side (looting, a stash). While it is active the world is hidden behind it
// ("DoubleInventory" among the gameplay-visibility service's blockers).
#include "UISystem/Widgets/QSActivatableWidget.h"

class UDoubleInventoryWidgetBase : public UQSActivatableWidget
{
    QS_CLASS(UDoubleInventoryWidgetBase, UQSActivatableWidget)
public:
    static const FName DoubleInventoryReason;

protected:
    void NativeOnActivated() override;
    void NativeOnDeactivated() override;

private:
    bool bReasonPushed = false;
};
