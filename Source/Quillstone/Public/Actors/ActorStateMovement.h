#pragma once
// Overrides the size of a character's movement input (0 to 1), or ends the override.
#include "Actors/PawnState.h"

class UActorStateMovement : public UPawnState
{
    QS_CLASS(UActorStateMovement, UPawnState)
public:
    FString GetDescription() const override;
    bool ApplyToPawn(APawn* Pawn) override;

    bool bOverrideInputSize = false;
    float OverrideInputSizeValue = 0.0f;
};
