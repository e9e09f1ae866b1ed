#pragma once
// A widget's render transform: moved, scaled, sheared and turned about its pivot; nothing is drawn here.
#include "Core/Math.h"

struct FWidgetTransform
{
    FVector2D Translation{0.0, 0.0};
    FVector2D Scale{1.0, 1.0};
    FVector2D Shear{0.0, 0.0};
    // Degrees.
    float Angle = 0.0f;
};
