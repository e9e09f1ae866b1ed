#pragma once
// An image as widgets draw it: the resource and its name. Empty when it names nothing.
#include "Core/Name.h"

class UObject;

struct FSlateBrush
{
    UObject* ResourceObject = nullptr;
    FName ResourceName;
    bool IsEmpty() const { return !ResourceObject && ResourceName.IsNone(); }
    bool operator==(const FSlateBrush&) const = default;
};
