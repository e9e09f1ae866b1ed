#pragma once
// The smallest description of a point of view: where the eye is, where it looks, and its lens.
#include "Core/Math.h"

struct FMinimalViewInfo
{
    FVector Location;
    FRotator Rotation;
    // Horizontal field of view, degrees.
    float FOV = 90.0f;
    float AspectRatio = 16.0f / 9.0f;
};
