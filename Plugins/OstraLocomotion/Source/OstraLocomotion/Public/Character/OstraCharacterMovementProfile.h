#pragma once
// A set of movement values (speeds, accelerations, turning) that a character's movement takes while the profile
// is on top of its stack. Declared with what the characters push; the values come with the locomotion.
#include "Content/DataAsset.h"
#include "Object/ObjectMacros.h"

// How the character turns while it moves.
QS_ENUM(EOstraRotationMode, uint8, None = 0, FaceVelocity = 1, FaceDirection = 2)

class UOstraCharacterMovementProfile : public UDataAsset
{
    QS_CLASS(UOstraCharacterMovementProfile, UDataAsset)
public:
    // Which of two profiles on the stack wins; the higher one.
    uint8 Priority = 0;
};
