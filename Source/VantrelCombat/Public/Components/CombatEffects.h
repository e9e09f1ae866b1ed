#pragma once
// The effects through which combat changes health and stamina, as two plain records: the outgoing specs the
// fighter builds once at begin play from its configuration and applies to others or itself, and the handles of the
// effects it keeps on itself while they last (a lock, a stun, a bleeding). The combat component owns both whole;
// neither calls back into it. Game thread.
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"

struct FCombatOutgoingSpecs
{
    FGameplayEffectSpecHandle HybridDamage;
    // What a weapon takes from health, and from stamina; a defence by omni-block takes stamina by its own.
    FGameplayEffectSpecHandle HealthDamage;
    FGameplayEffectSpecHandle StaminaDamage;
    FGameplayEffectSpecHandle ReflectDamage;
    FGameplayEffectSpecHandle OmniblockStaminaDamage;
    // Gives stamina back when an exchange's stamina share is negative.
    FGameplayEffectSpecHandle StaminaCombatRestore;
    FGameplayEffectSpecHandle BlockStaminaRegen;
    FGameplayEffectSpecHandle Stun;
    FGameplayEffectSpecHandle Bleeding;
    FGameplayEffectSpecHandle Weakness;
    FGameplayEffectSpecHandle FatiguedState;
    FGameplayEffectSpecHandle HealthRestore;
    FGameplayEffectSpecHandle StaminaRestore;
    // Hold health or stamina at its value while a lock lasts.
    FGameplayEffectSpecHandle HealthOverride;
    FGameplayEffectSpecHandle StaminaOverride;
    FGameplayEffectSpecHandle Finisher;

    // The outgoing effect an attack's stamina share goes through: a negative share restores, an omni-block answer
    // takes by its own effect, anything else is stamina damage.
    const FGameplayEffectSpecHandle& StaminaSpecFor(float StaminaShare, bool bAnsweredByOmniblock) const;
};

// The effects the fighter holds on itself; an invalid handle is one not held.
struct FCombatAppliedEffects
{
    FActiveGameplayEffectHandle CoreCombatAbilities;
    FActiveGameplayEffectHandle Bleeding;
    FActiveGameplayEffectHandle Weakness;
    FActiveGameplayEffectHandle HealthLock;
    FActiveGameplayEffectHandle StaminaLock;
    FActiveGameplayEffectHandle Stun;
};
