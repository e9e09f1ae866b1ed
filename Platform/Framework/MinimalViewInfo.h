#pragma once
// The smallest description of a point of view: where the eye is, where it looks, and its lens.
#include "Core/Math.h"

struct FMinimalViewInfo
{
    FVector Location;
    FRotator Rotation;
    // Horizontal field of view, degrees.
    float FOV = 90.0f;
    // The field of view the view asks to blend to (degrees); 0: none asked.
    float DesiredFOV = 0.0f;
    float AspectRatio = 16.0f / 9.0f;
};
