/*
 * Holds the root-motion switches and turns curve values into steps. SetOverride zeroes the
 * remembered values, so a new override measures its first step from 0.
 */
#include "Components/CombatRootMotion.h"

void FCombatRootMotion::SetOverride(bool bOverride, bool bEarlyBlendOut, float BlendOutTime, FName ForwardCurve, FName RightCurve, FName AlphaCurve)
{
    bOverrideAnimRootMotion = bOverride;
    bAllowEarlyBlendOut = bEarlyBlendOut;
    EarlyBlendOutTime = BlendOutTime;
    ForwardMovementCurveName = ForwardCurve;
    RightMovementCurveName = RightCurve;
    MovementAlphaCurveName = AlphaCurve;
    LastForwardCurveValue = 0.0f;
    LastRightCurveValue = 0.0f;
}

FRootMotionCurveStep FCombatRootMotion::AdvanceCurves(float Forward, float Right)
{
    // Only the forward step is scaled: going from 10 to 14 at scale 2 gives 8.
    const FRootMotionCurveStep Step{(Forward - LastForwardCurveValue) * RootMotionScale, Right - LastRightCurveValue};
    LastForwardCurveValue = Forward;
    LastRightCurveValue = Right;
    return Step;
}

void FCombatRootMotion::EndWindows()
{
    bRootMotionScalingEnabled = false;
    bOverrideAnimRootMotion = false;
    bAddAdditionalRootMotionSpeed = false;
}
