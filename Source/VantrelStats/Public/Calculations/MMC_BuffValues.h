#pragma once
// The small values that scale consumables, crafted buffs, medical services, hexed-enemy spells and the rewards of
// character development: one to three attributes combined in a line, no report, no state.
#include "Calculations/MMC_Regeneration.h"

// The consumable multiplier; its subclasses add their own excess over 1 to it.
class UMMC_ConsumablesEffects : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_ConsumablesEffects, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_ConsumablesEffects();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

VANTREL_SIMPLE_CALCULATION(UMMC_ConsumablesHealthPercentageRestore, UMMC_ConsumablesEffects)
// The same, scaled for food.
VANTREL_SIMPLE_CALCULATION(UMMC_ConsumablesFoodHealthPercentageRestore, UMMC_ConsumablesHealthPercentageRestore)
VANTREL_SIMPLE_CALCULATION(UMMC_ConsumablesHealthRestore, UMMC_ConsumablesEffects)
VANTREL_SIMPLE_CALCULATION(UMMC_ConsumablesStaminaRestore, UMMC_ConsumablesEffects)
VANTREL_SIMPLE_CALCULATION(UMMC_ConsumablesAdditionalHealthRestore, UVantrelStatsModMagnitudeCalculation)
// Factors that return their one capture unchanged.
VANTREL_SIMPLE_CALCULATION(UMMC_ConsumableBuffsDuration, UVantrelStatsModMagnitudeCalculation)
VANTREL_SIMPLE_CALCULATION(UMMC_CraftingBuffsDuration, UVantrelStatsModMagnitudeCalculation)
VANTREL_SIMPLE_CALCULATION(UMMC_CraftingBuffsEffects, UVantrelStatsModMagnitudeCalculation)
// The poison a crafted claws buff deals per second.
VANTREL_SIMPLE_CALCULATION(UMMC_ClawsPoisonDamagePerSecond, UMMC_CraftingBuffsEffects)
VANTREL_SIMPLE_CALCULATION(UMMC_MedicalServicesDuration, UVantrelStatsModMagnitudeCalculation)
VANTREL_SIMPLE_CALCULATION(UMMC_MedicalServicesEffects, UVantrelStatsModMagnitudeCalculation)
VANTREL_SIMPLE_CALCULATION(UMMC_HexedEnemiesCountBased, UVantrelStatsModMagnitudeCalculation)
VANTREL_SIMPLE_CALCULATION(UMMC_AstralCommunionBasedValue, UVantrelStatsModMagnitudeCalculation)
VANTREL_SIMPLE_CALCULATION(UMMC_NecrospeakBasedValue, UVantrelStatsModMagnitudeCalculation)
// The blood a revive restores.
VANTREL_SIMPLE_CALCULATION(UMMC_BloodRevive, UVantrelStatsModMagnitudeCalculation)
VANTREL_SIMPLE_CALCULATION(UMMC_MutationBloodMultiplier, UVantrelStatsModMagnitudeCalculation)
// One segment's worth while blood is above the regular bar.
VANTREL_SIMPLE_CALCULATION(UMMC_OverdrinkDepletion, UVantrelStatsModMagnitudeCalculation)
VANTREL_SIMPLE_CALCULATION(UMMC_ClawsCritChanceGain, UVantrelStatsModMagnitudeCalculation)
VANTREL_SIMPLE_CALCULATION(UMMC_ClawsDamageMultiplierPerKillOrSegment, UVantrelStatsModMagnitudeCalculation)
// 1 at the effective maximum health, else 0.
VANTREL_SIMPLE_CALCULATION(UMMC_FocusChargeAddToMultiplierHealthBased, UVantrelStatsModMagnitudeCalculation)
// The instigator's health (or blood) fraction, times the effect value from 97 percent; 0 without a pool.
VANTREL_SIMPLE_CALCULATION(UMMC_AACurrentHealthPercentageBased, UVantrelStatsModMagnitudeCalculation)

// Captures blood and its segments but keeps the base answer 0.
class UMMC_MutationOverDrinkCharging : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_MutationOverDrinkCharging, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_MutationOverDrinkCharging();
};

// Always 1.
class UMMC_One : public UGameplayModMagnitudeCalculation
{
    QS_CLASS(UMMC_One, UGameplayModMagnitudeCalculation)
public:
    float CalculateBaseMagnitude(const FGameplayEffectSpec&) const override { return 1.0f; }
};
