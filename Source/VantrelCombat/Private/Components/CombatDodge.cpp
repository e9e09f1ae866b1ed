/*
 * Turns the stored dodge vector into a unit direction, with (-1, 0, 0) for a near-zero one, and
 * records its nearest main axis.
 */
#include "Components/CombatDodge.h"

#include <cmath>

FVector FCombatDodge::SnapToMainAxis(const FVector& V)
{
    // A tie goes to X: (1, 1, 0) snaps to (1, 0, 0).
    if (std::abs(V.X) >= std::abs(V.Y))
    {
        return FVector(V.X > 0.0 ? 1.0 : -1.0, 0.0, 0.0);
    }
    return FVector(0.0, V.Y > 0.0 ? 1.0 : -1.0, 0.0);
}

void FCombatDodge::TakeDirection()
{
    constexpr double Tolerance = 1e-4;
    if (std::abs(DodgeVector.X) <= Tolerance && std::abs(DodgeVector.Y) <= Tolerance && std::abs(DodgeVector.Z) <= Tolerance)
    {
        DodgeVector = FVector(-1, 0, 0);
    }
    else if (DodgeVector.SizeSquared() > 1e-8)
    {
        DodgeVector = DodgeVector.GetSafeNormal();
    }
    LastDodgeDirection = SnapToMainAxis(DodgeVector);
}
