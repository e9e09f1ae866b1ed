#pragma once
// A horizontal box's placement of one child (BoxSlot.h): by default its desired width, the box's whole height.
#include "UI/BoxSlot.h"

class UHorizontalBoxSlot : public UBoxSlot
{
    QS_CLASS(UHorizontalBoxSlot, UBoxSlot)
};
