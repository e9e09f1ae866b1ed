#pragma once
// The base of the game's AI attack abilities: it finds the attack montage that the NPC's combat animations give for
// a combat mode and tags. Abstract: each attack is a kind of its own.
#include "OstraAIActionAbility.h"
#include "Tags/GameplayTagContainer.h"

class UAnimMontage;

class UQuillstoneAIAttackAbility : public UOstraAICombatActionAbility
{
    QS_CLASS(UQuillstoneAIAttackAbility, UOstraAICombatActionAbility)
public:
    // The first montage of the attacks of the NPC's combat animations for the combat mode's weapon animation type
    // whose combat meta data matches Tags; null at the first missing link (no game NPC definition behind the
    // ability's agent, a mode without a weapon animation type, no or an empty configuration for it, no match).
    UAnimMontage* BP_GetAttackMontage(const FGameplayTag& CombatModeTag, const FGameplayTagContainer& Tags) const;
};
