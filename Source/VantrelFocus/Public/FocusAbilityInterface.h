#pragma once
// Implemented by the focus abilities: the kind of ability they are, which wounds and reactions read from the
// source of an effect.
#include "Object/Object.h"

// The kind of ability behind an action (one byte, values that content compares).
QS_ENUM(EFocusAbilityType, uint8, None = 0, Combat = 1, Vampire = 2, Magic = 3, ExclusiveOpenWorldMagic = 4, ExclusiveOpenWorldVampire = 5,
        OpenWorldPreCombatVampire = 6)

class UFocusAbilityInterface : public UInterface
{
    QS_CLASS(UFocusAbilityInterface, UInterface)
};

class IFocusAbilityInterface
{
    QS_INTERFACE(UFocusAbilityInterface)
public:
    virtual ~IFocusAbilityInterface() = default;
    virtual EFocusAbilityType GetFocusAbilityType() const = 0;
};
