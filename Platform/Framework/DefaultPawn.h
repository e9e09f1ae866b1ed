#pragma once
// The plain pawn of maps whose game mode names no other: its floating movement moves it along its movement
// input at a fixed speed.
#include "Framework/Pawn.h"

class UFloatingPawnMovement;

class ADefaultPawn : public APawn
{
    QS_CLASS(ADefaultPawn, APawn)
public:
    ADefaultPawn();
    UFloatingPawnMovement* MovementComponent = nullptr;
    UPawnMovementComponent* GetMovementComponent() const override;
};
