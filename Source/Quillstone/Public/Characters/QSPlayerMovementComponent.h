#pragma once
// The player's character movement: the game's movement with what the player's powers and traversal add. Declared
// for the player character, which creates it in place of the game's movement; the additions come with traversal.
#include "Characters/QuillstoneCharacterMovement.h"

class UQSPlayerMovementComponent : public UQuillstoneCharacterMovement
{
    QS_CLASS(UQSPlayerMovementComponent, UQuillstoneCharacterMovement)
public:
    // A crouch asked for while it could not happen yet; the player's own crouch toggle clears it before crouching.
    bool bCrouchRequested = false;
};
