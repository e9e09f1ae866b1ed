#pragma once
// An item as the inventory hands it out, shared below the inventory so that the UI's records can carry items.
#include "Object/ObjectMacros.h"

// An item handle: an item at a level, as the inventory subsystem hands them out; -1 for none.
using FItemHandle = int32;
constexpr FItemHandle InvalidItemHandle = -1;

// An item and how many of it.
struct FCountedItem
{
    QS_STRUCT(FCountedItem)
    FItemHandle Item = InvalidItemHandle;
    int32 Quantity = 0;
    bool operator==(const FCountedItem&) const = default;
};
