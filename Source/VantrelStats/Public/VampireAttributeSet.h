#pragma once
// The vampire's attributes (blood). Declared for the player character; its attributes come with the stats.
#include "Abilities/AttributeSet.h"

class UVampireAttributeSet : public UAttributeSet
{
    QS_CLASS(UVampireAttributeSet, UAttributeSet)
};
