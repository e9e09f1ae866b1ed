#pragma once
// The player's character attributes: the character's own and the player's powers. Declared for the player character, which creates it in place of the character's set; its attributes come with the stats.
#include "CharacterBaseAttributeSet.h"

class UPlayerAttributeSet : public UCharacterBaseAttributeSet
{
    QS_CLASS(UPlayerAttributeSet, UCharacterBaseAttributeSet)
};
