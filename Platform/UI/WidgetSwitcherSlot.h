#pragma once
// A widget switcher's placement of one child: padding, then aligned in the switcher (by default filling it).
#include "UI/AlignedSlot.h"

class UWidgetSwitcherSlot : public UAlignedSlot
{
    QS_CLASS(UWidgetSwitcherSlot, UAlignedSlot)
};
