#pragma once
// The fighter's last dodge, as a plain record: the direction asked for, the main axis it was played along and that
// axis's direction tag. The combat component fills it as a dodge starts; the record never calls back into the
// component. Game thread.
#include "Core/Math.h"
#include "Tags/GameplayTagContainer.h"

struct FCombatDodge
{
    // The requested direction (unit length once the dodge plays).
    FVector DodgeVector;
    // The main axis the dodge plays along.
    FVector LastDodgeDirection;
    FGameplayTag LastDodgeDirectionTag;

    // The main axis of a direction: X when |x| >= |y| (a zero vector is -X), else Y.
    static FVector SnapToMainAxis(const FVector& V);
    // The requested vector becomes the dodge's direction: none (each axis within 1e-4 of 0) is backwards, any other is
    // made unit length; its main axis follows.
    void TakeDirection();
};
