#pragma once
// The characters' movement of the locomotion plug-in. Declared with what the game's framework uses and the
// walking of the platform's character movement; gaits, rotation modes and movement profiles are built with
// locomotion.
#include "Framework/CharacterMovementComponent.h"

class UOstraCharacterMovement : public UCharacterMovementComponent
{
    QS_CLASS(UOstraCharacterMovement, UCharacterMovementComponent)
public:
    // The size of the movement input in 0 to 1, or -1 for no override.
    virtual void SetInputSizeOverride(float InputSize) { InputSizeOverride = InputSize; }
    // Whether the movement runs (set up for a character that moves).
    virtual bool IsMovementValid() const { return GetPawnOwner() != nullptr; }

    float InputSizeOverride = -1.0f;
    // While set, a landing plays no landing animation (the locomotion's own landing runs).
    bool bLandingStateBlocked = false;
    // The character sits on a horse.
    bool bIsRidingHorse = false;
};
