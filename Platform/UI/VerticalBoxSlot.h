#pragma once
// A vertical box's placement of one child (BoxSlot.h): by default its desired height, the box's whole width.
#include "UI/BoxSlot.h"

class UVerticalBoxSlot : public UBoxSlot
{
    QS_CLASS(UVerticalBoxSlot, UBoxSlot)
};
