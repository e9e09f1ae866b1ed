#pragma once
// The saving indicator: it stays for what is left of the cooldown after the last save, so it never flickers for a
// save quicker than that.
#include "UISystem/Widgets/SystemIndicatorWidget.h"

class USavingIndicatorWidget : public USystemIndicatorWidget
{
    QS_CLASS(USavingIndicatorWidget, USystemIndicatorWidget)
public:
    // The save system's remaining cooldown (0 without one).
    float GetHoldTime() const override;

protected:
    // Saving.
    ESystemIndicatorFlag GetFollowedFlag() const override;
};
