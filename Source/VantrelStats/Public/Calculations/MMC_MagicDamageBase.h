#pragma once
// Spell damage (instant, sigil-aware, per period, never lethal), the spell values that effects scale by, and the
// damage that a parry, a block or an attacker's reflection sends back.
#include "Calculations/VantrelStatsModMagnitudeCalculation.h"

// (1 − reduction) × the caster's multiplier × level curve × base × set-by-caller factor, never below 0.
class UMMC_MagicDamageBase : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_MagicDamageBase, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_MagicDamageBase();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
    bool ShouldPrintDebugStats() const override;
    // The caster's BaseMagicDamage.
    virtual float GetBaseMagicDamage(const FGameplayEffectSpec& Spec) const;
    // The target's MagicDamageReductionPercentage.
    virtual float GetMagicDamageReduction(const FGameplayEffectSpec& Spec) const;

protected:
    float MagicDamage(const FGameplayEffectSpec& Spec) const;
    // The static value of the definition's period (not evaluated by level); 0 without a definition.
    static float DefinitionPeriod(const FGameplayEffectSpec& Spec);
};

// Each prepared sigil lowers the target's reduction.
class UMMC_MagicDamage : public UMMC_MagicDamageBase
{
    QS_CLASS(UMMC_MagicDamage, UMMC_MagicDamageBase)
public:
    UMMC_MagicDamage();
    float GetMagicDamageReduction(const FGameplayEffectSpec& Spec) const override;
};

class UMMC_MagicDamageOverTime : public UMMC_MagicDamage
{
    QS_CLASS(UMMC_MagicDamageOverTime, UMMC_MagicDamage)
public:
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

// Skips a whole tick that would leave the target's pool (blood for a vampire) below 1.
class UMMC_MagicDamageOverTime_CantKill : public UMMC_MagicDamageOverTime
{
    QS_CLASS(UMMC_MagicDamageOverTime_CantKill, UMMC_MagicDamageOverTime)
public:
    UMMC_MagicDamageOverTime_CantKill();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

// The player's per-period spell damage: base 1, so the set-by-caller values carry the amount.
class UMMC_MagicDamageOverTimePlayer : public UMMC_MagicDamageBase
{
    QS_CLASS(UMMC_MagicDamageOverTimePlayer, UMMC_MagicDamageBase)
public:
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
    float GetBaseMagicDamage(const FGameplayEffectSpec&) const override { return 1.0f; }
};

class UMMC_MagicDamageMultiplierPerSpell : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_MagicDamageMultiplierPerSpell, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_MagicDamageMultiplierPerSpell();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

class UMMC_MagicDamageMultiplierPerSpellCasted : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_MagicDamageMultiplierPerSpellCasted, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_MagicDamageMultiplierPerSpellCasted();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

class UMMC_ActiveSpellToughnessMultiplier : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_ActiveSpellToughnessMultiplier, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_ActiveSpellToughnessMultiplier();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

class UMMC_ReflectDamage : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_ReflectDamage, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_ReflectDamage();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};
