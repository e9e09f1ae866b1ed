#pragma once
// A size box's placement of its child: padding, then aligned in the box (by default filling it).
#include "UI/AlignedSlot.h"

class USizeBoxSlot : public UAlignedSlot
{
    QS_CLASS(USizeBoxSlot, UAlignedSlot)
};
