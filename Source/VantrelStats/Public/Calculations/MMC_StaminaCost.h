#pragma once
// Stamina costs of attacks, dodges, sprints, boosts and blocks (applied by a character to itself, so the target
// captures read the payer), the parry and magic-shield stamina damage, and the base of the vampire ability costs.
#include "Calculations/VantrelStatsModMagnitudeCalculation.h"

class UMMC_StaminaCost : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_StaminaCost, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_StaminaCost();
    bool ShouldPrintDebugStats() const override;
    // The cost before the payer's multipliers.
    virtual float GetBaseStaminaCost(const FGameplayEffectSpec& Spec) const = 0;
    // The base cost times the payer's StaminaCostMultiplier.
    float GetScaledBaseStaminaCost(const FGameplayEffectSpec& Spec) const;

protected:
    // max(0, "OstraAI.Parameter.StaminaCost" × "Combat.Damage.Stamina"), each 1 when absent.
    static float SetByCallerCost(const FGameplayEffectSpec& Spec);
};

class UMMC_AttackStaminaCost : public UMMC_StaminaCost
{
    QS_CLASS(UMMC_AttackStaminaCost, UMMC_StaminaCost)
public:
    UMMC_AttackStaminaCost();
    float GetBaseStaminaCost(const FGameplayEffectSpec& Spec) const override { return SetByCallerCost(Spec); }
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

class UMMC_DodgeStaminaCost : public UMMC_StaminaCost
{
    QS_CLASS(UMMC_DodgeStaminaCost, UMMC_StaminaCost)
public:
    UMMC_DodgeStaminaCost();
    float GetBaseStaminaCost(const FGameplayEffectSpec& Spec) const override { return SetByCallerCost(Spec); }
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

class UMMC_OmniblockStaminaDamage : public UMMC_StaminaCost
{
    QS_CLASS(UMMC_OmniblockStaminaDamage, UMMC_StaminaCost)
public:
    UMMC_OmniblockStaminaDamage();
    float GetBaseStaminaCost(const FGameplayEffectSpec& Spec) const override { return SetByCallerCost(Spec); }
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

// Per period: the settings' cost per second (in combat or not) times the effect spec's period.
class UMMC_SprintStaminaCost : public UMMC_StaminaCost
{
    QS_CLASS(UMMC_SprintStaminaCost, UMMC_StaminaCost)
public:
    UMMC_SprintStaminaCost();
    float GetBaseStaminaCost(const FGameplayEffectSpec& Spec) const override;
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

class UMMC_VampireSprintStaminaCost : public UMMC_StaminaCost
{
    QS_CLASS(UMMC_VampireSprintStaminaCost, UMMC_StaminaCost)
public:
    UMMC_VampireSprintStaminaCost();
    float GetBaseStaminaCost(const FGameplayEffectSpec& Spec) const override;
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

// As the vampire sprint, scaled by the instigator's custom time dilation.
class UMMC_ArcaneBoostSprintStaminaCost : public UMMC_StaminaCost
{
    QS_CLASS(UMMC_ArcaneBoostSprintStaminaCost, UMMC_StaminaCost)
public:
    UMMC_ArcaneBoostSprintStaminaCost();
    float GetBaseStaminaCost(const FGameplayEffectSpec& Spec) const override;
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

class UMMC_ParryStaminaDamage : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_ParryStaminaDamage, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_ParryStaminaDamage();
    bool ShouldPrintDebugStats() const override;
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

// The shield's share of the target's maximum stamina, raised by the critical-damage factor of a critical hit.
class UUMMC_MagicShieldStaminaDamage : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UUMMC_MagicShieldStaminaDamage, UVantrelStatsModMagnitudeCalculation)
public:
    UUMMC_MagicShieldStaminaDamage();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

// max(0, the caster's VampireAbilityCostMultiplier); the abilities' own costs derive from it.
class UMMC_VampireAbilityCost : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_VampireAbilityCost, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_VampireAbilityCost();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};
