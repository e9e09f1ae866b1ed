#pragma once
// A scroll box's placement of one child (BoxSlot.h): its desired length along the box, aligned across it.
#include "UI/BoxSlot.h"

class UScrollBoxSlot : public UBoxSlot
{
    QS_CLASS(UScrollBoxSlot, UBoxSlot)
};
