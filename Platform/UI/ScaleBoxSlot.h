#pragma once
// A scale box's placement of its child: where the scaled child stands in the box (by default its centre).
#include "UI/AlignedSlot.h"

class UScaleBoxSlot : public UAlignedSlot
{
    QS_CLASS(UScaleBoxSlot, UAlignedSlot)
public:
    UScaleBoxSlot();
};
