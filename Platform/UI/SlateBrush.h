#pragma once
// An image as widgets draw it: the resource (a texture, a material) or its name, the size it is drawn at and its
// tint. Empty when it names nothing.
#include "Core/Color.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/ObjectMacros.h"

class UObject;

struct FSlateBrush
{
    QS_STRUCT(FSlateBrush)

    UObject* ResourceObject = nullptr;
    FName ResourceName;
    // Layout units: an image widget's desired size.
    FVector2D ImageSize{32.0, 32.0};
    FLinearColor TintColor = FLinearColor::White();

    bool IsEmpty() const { return !ResourceObject && ResourceName.IsNone(); }
    bool operator==(const FSlateBrush&) const = default;
};
