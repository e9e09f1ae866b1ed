#pragma once
// Damage of focus abilities (special attacks, spells, vampire powers, bleeding): a raw damage scaled by the
// ability's multiplier, the target's resistance and the attacker's multiplier, per period where the class says so,
// never below 0, and against bosses limited to stop one point below the next phase threshold (but in previews).
#include "Calculations/VantrelStatsModMagnitudeCalculation.h"

class UMMC_FocusAbilityDamage : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_FocusAbilityDamage, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_FocusAbilityDamage();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
    bool ShouldPrintDebugStats() const override;

    virtual float CalculateRawDamage(const FGameplayEffectSpec& Spec) const = 0;
    // The value unchanged here.
    virtual float AdjustDamage(const FGameplayEffectSpec& Spec, float Damage) const { return Damage; }
    // The stamina a magic shield loses to the hit.
    virtual float GetMagicShieldStaminaDamage(const FGameplayEffectSpec& Spec) const;
    // The source's BaseAbilityDamage.
    virtual float GetDefaultBaseDamage(const FGameplayEffectSpec& Spec) const;
    // Lowers Damage so that a boss stops one point below its next phase threshold.
    virtual void ApplyBossPhaseCap(const FGameplayEffectSpec& Spec, float& Damage) const;

protected:
    // The shield's stamina damage against a shielded target, else the ability's values, else the default base.
    float GetFocusBaseValue(const FGameplayEffectSpec& Spec) const;
};

// Melee focus abilities: (base + weapon) scaled by the chain, creature and health-type factors and the target's
// physical reductions (not capped). The weapon damage is 0 here.
class UMMC_FocusAbilityCombatDamage : public UMMC_FocusAbilityDamage
{
    QS_CLASS(UMMC_FocusAbilityCombatDamage, UMMC_FocusAbilityDamage)
public:
    UMMC_FocusAbilityCombatDamage();
    float CalculateRawDamage(const FGameplayEffectSpec& Spec) const override;
    virtual float GetWeaponDamageMin(const FGameplayEffectSpec& Spec) const { return 0.0f; }
    virtual float GetWeaponDamageMax(const FGameplayEffectSpec& Spec) const { return 0.0f; }
    virtual float GetWeaponDamage(const FGameplayEffectSpec& Spec) const { return 0.0f; }
};

// Adds the ability's weapon damage value ("ActiveFocusAbility.WeaponDamageValue", 1 when absent).
class UMMC_FocusAbilitySwordDamage : public UMMC_FocusAbilityCombatDamage
{
    QS_CLASS(UMMC_FocusAbilitySwordDamage, UMMC_FocusAbilityCombatDamage)
public:
    UMMC_FocusAbilitySwordDamage();
    float GetWeaponDamageMin(const FGameplayEffectSpec& Spec) const override;
    float GetWeaponDamageMax(const FGameplayEffectSpec& Spec) const override;
    float GetWeaponDamage(const FGameplayEffectSpec& Spec) const override;
};

class UMMC_FocusAbilitySwordDamageOverTime : public UMMC_FocusAbilitySwordDamage
{
    QS_CLASS(UMMC_FocusAbilitySwordDamageOverTime, UMMC_FocusAbilitySwordDamage)
public:
    // Damage × the effect spec's period.
    float AdjustDamage(const FGameplayEffectSpec& Spec, float Damage) const override;
};

// With the exact claws tag the claws' range and maximum, otherwise as the sword.
class UMMC_FocusAbilitySwordOrClawsDamage : public UMMC_FocusAbilityCombatDamage
{
    QS_CLASS(UMMC_FocusAbilitySwordOrClawsDamage, UMMC_FocusAbilityCombatDamage)
public:
    UMMC_FocusAbilitySwordOrClawsDamage();
    float GetWeaponDamageMin(const FGameplayEffectSpec& Spec) const override;
    float GetWeaponDamageMax(const FGameplayEffectSpec& Spec) const override;
    float GetWeaponDamage(const FGameplayEffectSpec& Spec) const override;
};

class UMMC_FocusAbilityMagicDamage : public UMMC_FocusAbilityDamage
{
    QS_CLASS(UMMC_FocusAbilityMagicDamage, UMMC_FocusAbilityDamage)
public:
    UMMC_FocusAbilityMagicDamage();
    float CalculateRawDamage(const FGameplayEffectSpec& Spec) const override;
};

// Extra spell damage with the caster's chance, drawn from the shared generator.
class UMMC_FocusAbilitySpellAdditionalDamage : public UMMC_FocusAbilityMagicDamage
{
    QS_CLASS(UMMC_FocusAbilitySpellAdditionalDamage, UMMC_FocusAbilityMagicDamage)
public:
    UMMC_FocusAbilitySpellAdditionalDamage();
    float CalculateRawDamage(const FGameplayEffectSpec& Spec) const override;
};

class UMMC_FocusAbilityValueDamage : public UMMC_FocusAbilityDamage
{
    QS_CLASS(UMMC_FocusAbilityValueDamage, UMMC_FocusAbilityDamage)
public:
    float CalculateRawDamage(const FGameplayEffectSpec& Spec) const override { return GetFocusBaseValue(Spec); }
};

class UMMC_FocusAbilityVampireDamage : public UMMC_FocusAbilityDamage
{
    QS_CLASS(UMMC_FocusAbilityVampireDamage, UMMC_FocusAbilityDamage)
public:
    UMMC_FocusAbilityVampireDamage();
    float CalculateRawDamage(const FGameplayEffectSpec& Spec) const override;
    float GetDefaultBaseDamage(const FGameplayEffectSpec& Spec) const override;
};

class UMMC_BleedingDamage : public UMMC_FocusAbilityDamage
{
    QS_CLASS(UMMC_BleedingDamage, UMMC_FocusAbilityDamage)
public:
    UMMC_BleedingDamage();
    float CalculateRawDamage(const FGameplayEffectSpec& Spec) const override;
};

// The stats config's stamina-shield query matches the target's captured tags.
bool IsTargetStaminaShielded(const FGameplayEffectSpec& Spec);
