#pragma once
// How a player's view blends from one view target to the next, and the camera actor cinematics use.
#include "Framework/Actor.h"

class UCurveFloat;

QS_ENUM(EViewTargetBlendFunction, uint8, VTBlend_Linear, VTBlend_Cubic, VTBlend_EaseIn, VTBlend_EaseOut, VTBlend_EaseInOut, VTBlend_PreBlended)

struct FViewTargetTransitionParams
{
    QS_STRUCT(FViewTargetTransitionParams)
    // Seconds of the blend (0: cut).
    float BlendTime = 0.0f;
    EViewTargetBlendFunction BlendFunction = EViewTargetBlendFunction::VTBlend_Cubic;
    // The exponent of the ease functions.
    float BlendExp = 2.0f;
    // Replaces the blend function when set.
    UCurveFloat* BlendCurve = nullptr;
    // The outgoing view target stays where it was for the blend.
    bool bLockOutgoing = false;
};

// A camera placed for cinematics.
class ACinematicCameraActor : public AActor
{
    QS_CLASS(ACinematicCameraActor, AActor)
};
