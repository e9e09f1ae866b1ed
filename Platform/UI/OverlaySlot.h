#pragma once
// An overlay's placement of one child: padding, then aligned in the whole overlay (by default at the top left).
#include "UI/AlignedSlot.h"

class UOverlaySlot : public UAlignedSlot
{
    QS_CLASS(UOverlaySlot, UAlignedSlot)
public:
    UOverlaySlot();
};
