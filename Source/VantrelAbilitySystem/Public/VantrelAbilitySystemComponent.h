#pragma once
// The game's layer over the ability-system component: every character carries one (through the main module's
// subclass).
#include "Abilities/AbilitySystemComponent.h"

class UVantrelAbilitySystemComponent : public UAbilitySystemComponent
{
    QS_CLASS(UVantrelAbilitySystemComponent, UAbilitySystemComponent)
};
