#pragma once
// The attributes that character development raises. Declared for the player character; its attributes come with the stats.
#include "Abilities/AttributeSet.h"

class UCharDevAttributeSet : public UAttributeSet
{
    QS_CLASS(UCharDevAttributeSet, UAttributeSet)
};
