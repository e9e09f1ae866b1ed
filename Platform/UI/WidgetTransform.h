#pragma once
// A widget's render transform: moved, scaled, sheared and turned about its pivot after layout, so that it changes
// nothing of the layout; nothing is drawn here.
#include "Core/Math.h"
#include "Object/ObjectMacros.h"

struct FWidgetTransform
{
    QS_STRUCT(FWidgetTransform)

    // Layout units.
    FVector2D Translation{0.0, 0.0};
    FVector2D Scale{1.0, 1.0};
    FVector2D Shear{0.0, 0.0};
    // Degrees.
    float Angle = 0.0f;

    bool operator==(const FWidgetTransform&) const = default;
};
