#pragma once
// What the fighter's body shows each tick, as a plain record: the feet and pelvis poses and the right pose the
// combat tags follow, whether the movement has the target in its aim and facing, and the speeds forward and towards
// the target. The combat component rewrites it each tick from the mesh and the movement; the record never calls back
// into the component. Game thread.
#include "Core/Math.h"

struct FCombatPoseState
{
    bool bLeftPoseActive = false;
    bool bPelvisLeftPoseActive = false;
    bool bWantsRightPoseActive = false;
    bool bInAimYawRange = true;
    bool bFacingTarget = true;
    // Units per second along the owner's facing and towards the target (0 without one).
    float ForwardSpeed = 0.0f;
    float SpeedTowardsTarget = 0.0f;

    // The left foot stands behind the right one along the facing.
    static bool IsLeftFootBack(const FVector& LeftFoot, const FVector& RightFoot, const FVector& Forward) { return (LeftFoot - RightFoot).Dot(Forward) < 0.0; }
    // The pelvis's forward axis points to the owner's left by more than MaxDotRight allows.
    static bool IsPelvisTurnedLeft(const FVector& PelvisForward, const FVector& Right, float MaxDotRight) { return PelvisForward.Dot(Right) < MaxDotRight; }
    // A flag takes its new value; true when it changed (its tag follows).
    static bool Follow(bool& bFlag, bool bNew)
    {
        const bool bChanged = bFlag != bNew;
        bFlag = bNew;
        return bChanged;
    }
};
