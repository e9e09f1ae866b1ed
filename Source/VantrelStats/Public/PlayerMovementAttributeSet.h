#pragma once
// The player's movement attributes. Declared for the player character; its attributes come with the stats.
#include "Abilities/AttributeSet.h"

class UPlayerMovementAttributeSet : public UAttributeSet
{
    QS_CLASS(UPlayerMovementAttributeSet, UAttributeSet)
};
