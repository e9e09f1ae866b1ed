#pragma once
// How the fighter's attack moves it, as a plain record: the scale on the montage's root motion, the pull towards a
// target still too far away, and the override that moves the character by a montage's curves instead of its root
// motion. Combat windows on the montage set it; the combat component applies it each tick and owns it whole; the
// record never calls back into the component. Game thread.
#include "Core/Name.h"

// What the curves moved since the last step: Forward scaled by the root-motion scale, Right as it is.
struct FRootMotionCurveStep
{
    float Forward = 0.0f;
    float Right = 0.0f;
};

struct FCombatRootMotion
{
    // The factor on the playing montage's root motion, rewritten each tick.
    float RootMotionScale = 1.0f;
    // A window asks that the distance to the target scale the root motion.
    bool bRootMotionScalingEnabled = false;
    // The pull: units per second added towards the target while farther than DesiredRootMotionDistance.
    bool bAddAdditionalRootMotionSpeed = false;
    float AdditionalRootMotionSpeed = 0.0f;
    float DesiredRootMotionDistance = 0.0f;
    // The override: the character moves by the forward and right curves (times the alpha curve), not by the
    // montage's root motion; a step that moves it no farther forward may blend the attack out early.
    bool bOverrideAnimRootMotion = false;
    bool bAllowEarlyBlendOut = false;
    float EarlyBlendOutTime = 0.0f;
    FName ForwardMovementCurveName;
    FName RightMovementCurveName;
    FName MovementAlphaCurveName;
    float LastForwardCurveValue = 0.0f;
    float LastRightCurveValue = 0.0f;

    // A new override; its curves start from 0.
    void SetOverride(bool bOverride, bool bEarlyBlendOut, float BlendOutTime, FName ForwardCurve, FName RightCurve, FName AlphaCurve);
    // The curves' values now (already times the alpha): what they moved since the last step, which they become.
    FRootMotionCurveStep AdvanceCurves(float Forward, float Right);
    // Whether the pull applies at a distance from the target.
    bool PullsAt(double Distance) const { return bAddAdditionalRootMotionSpeed && Distance > DesiredRootMotionDistance; }
    // The end of every combat window: scaling, pull and override off (their settings stay for the next window).
    void EndWindows();
};
