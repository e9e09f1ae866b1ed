#pragma once
// The player's character movement: the game's movement with what the player's powers and traversal add. Declared
// for the player character, which creates it in place of the game's movement; the additions come with traversal.
#include "Characters/QuillstoneCharacterMovement.h"

class UQSPlayerMovementComponent : public UQuillstoneCharacterMovement
{
    QS_CLASS(UQSPlayerMovementComponent, UQuillstoneCharacterMovement)
public:
    // The player steps on the record with "ov.movement.async" 1 or 2, and takes the fixed time step below mode 3.
    bool IsAsyncMovementEnabled() const override;
    bool UsesFixedAsyncTimeStep() const override;
};
