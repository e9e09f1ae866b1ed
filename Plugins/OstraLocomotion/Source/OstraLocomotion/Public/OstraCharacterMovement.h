#pragma once
// The locomotion's character movement. Declared with the operations the game's framework uses; the
// movement itself is built with locomotion.
#include "Framework/ActorComponent.h"

class UOstraCharacterMovement : public UActorComponent
{
    QS_CLASS(UOstraCharacterMovement, UActorComponent)
public:
    // The size of the movement input in 0 to 1, or -1 for no override.
    virtual void SetInputSizeOverride(float InputSize);
    // Whether the movement runs (set up for a character that moves).
    virtual bool IsMovementValid() const;
};
