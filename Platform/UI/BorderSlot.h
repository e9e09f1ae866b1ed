#pragma once
// A border's placement of its content: padding, then aligned inside the border (by default filling it).
#include "UI/AlignedSlot.h"

class UBorderSlot : public UAlignedSlot
{
    QS_CLASS(UBorderSlot, UAlignedSlot)
};
