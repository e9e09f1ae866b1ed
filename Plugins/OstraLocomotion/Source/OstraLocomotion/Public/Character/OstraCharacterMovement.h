#pragma once
// The characters' movement of the locomotion plug-in. Declared with what the game's framework reads; gaits,
// rotation modes and movement profiles come with locomotion.
#include "Framework/CharacterMovementComponent.h"

class UOstraCharacterMovement : public UCharacterMovementComponent
{
    QS_CLASS(UOstraCharacterMovement, UCharacterMovementComponent)
public:
    // Overrides the size of the movement input; -1 for none.
    float InputSizeOverride = -1.0f;
};
