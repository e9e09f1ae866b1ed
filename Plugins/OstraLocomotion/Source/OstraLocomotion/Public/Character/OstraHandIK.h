#pragma once
// Where a character's hands reach (world space) and which hands reach there: set on the movement by the game, passed
// through the movement's animation record, and held again by the locomotion state the anim graphs read. Plain data;
// the holder says which thread writes it.
#include "Core/Math.h"

struct FOstraHandIK
{
    // Either hand uses its target.
    bool bUseHandIK = false;
    bool bUseRightHand = false;
    FVector HandRightIKLocation;
    FRotator HandRightIKRotation;
    bool bUseLeftHand = false;
    FVector HandLeftIKLocation;
    FRotator HandLeftIKRotation;

    // Switches one hand on (taking its target) or off (keeping the last target); whether either hand is on.
    bool UseHand(bool bEnableHand, const FVector& Location, const FRotator& Rotation, bool bRightHand)
    {
        if (bEnableHand)
        {
            SetHandTarget(Location, Rotation, !bRightHand);
        }
        (bRightHand ? bUseRightHand : bUseLeftHand) = bEnableHand;
        bUseHandIK = bUseRightHand || bUseLeftHand;
        return bUseHandIK;
    }
    // Moves one hand's target, whether or not the hand uses it.
    void SetHandTarget(const FVector& Location, const FRotator& Rotation, bool bLeftHand)
    {
        (bLeftHand ? HandLeftIKLocation : HandRightIKLocation) = Location;
        (bLeftHand ? HandLeftIKRotation : HandRightIKRotation) = Rotation;
    }
};
