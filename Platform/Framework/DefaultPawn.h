#pragma once
// The plain pawn of maps whose game mode names no other: it moves along its movement input at a fixed speed.
#include "Framework/Pawn.h"

class ADefaultPawn : public APawn
{
    QS_CLASS(ADefaultPawn, APawn)
public:
    ADefaultPawn();
    void Tick(float DeltaSeconds) override;
    // Centimetres per second at full input.
    float MaxSpeed = 600.0f;
};
