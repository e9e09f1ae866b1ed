#pragma once
// The mover of a pawn that flies: each tick it takes the pawn's movement input (capped at length 1) and moves
// the updated component along it at MaxSpeed, without collision. The input may come from a controller that
// does not possess the pawn.
#include "Framework/PawnMovementComponent.h"

class UFloatingPawnMovement : public UPawnMovementComponent
{
    QS_CLASS(UFloatingPawnMovement, UPawnMovementComponent)
public:
    void TickComponent(float DeltaTime, ELevelTick TickType) override;
    float GetMaxSpeed() const override { return MaxSpeed; }
    // Centimetres per second at full input.
    float MaxSpeed = 600.0f;
};
