#pragma once
// The smallest description of a point of view: where the eye is, where it looks, and its lens.
#include "Core/Math.h"
#include "Framework/PostProcessSettings.h"

QS_ENUM(ECameraProjectionMode, uint8, Perspective, Orthographic)

struct FMinimalViewInfo
{
    FVector Location;
    FRotator Rotation;
    // Horizontal field of view, degrees.
    float FOV = 90.0f;
    // The field of view the view asks to blend to (degrees); 0: none asked.
    float DesiredFOV = 0.0f;
    float AspectRatio = 16.0f / 9.0f;
    float OrthoWidth = 512.0f;
    float OrthoNearClipPlane = 0.0f;
    float OrthoFarClipPlane = 2097152.0f;
    // Distance of the near clip plane of a perspective view; 0 or less: the engine's default.
    float PerspectiveNearClipPlane = -1.0f;
    bool bConstrainAspectRatio = false;
    bool bUseFieldOfViewForLOD = true;
    ECameraProjectionMode ProjectionMode = ECameraProjectionMode::Perspective;
    // 0: PostProcessSettings are not used.
    float PostProcessBlendWeight = 0.0f;
    FPostProcessSettings PostProcessSettings;
};
