#pragma once
// Implemented by the actors that are creatures (the game's characters, the generic ability target).
#include "Creatures/CreatureTypes.h"
#include "Object/Object.h"
#include "Tags/GameplayTagContainer.h"

class UCreatureInterface : public UInterface
{
    QS_CLASS(UCreatureInterface, UInterface)
};

class ICreatureInterface
{
    QS_INTERFACE(UCreatureInterface)
    virtual ~ICreatureInterface() = default;
    virtual EHealthType GetHealthType() const { return EHealthType::Health; }
    // The name that keys the creature's row of the creatures table.
    virtual FName GetCreatureType() const = 0;
    // A blood drink drained the creature, which has no ability system to take the drain: it reacts as it sees fit.
    virtual void OnDrainedWithoutAbilitySystem() {}
    // Weapon blows pass through the creature without a hit.
    virtual bool IgnoresHits() const { return false; }
    // A weapon struck the creature: its kind tag ("OstraAI.Weapon.Sword" ...) and sound tag, empty without a weapon.
    virtual void OnWeaponHit(FGameplayTag WeaponKind, FGameplayTag WeaponSound) {}
    // Whether blood may not be drunk from the creature now.
    virtual bool IsDrinkingBlocked() const { return false; }
};
