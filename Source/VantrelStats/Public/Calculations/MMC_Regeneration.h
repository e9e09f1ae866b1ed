#pragma once
// Regeneration, restoration and pools: health, stamina, blood and focus charges given back per period or at once,
// the factors that scale healing and restoration, the decay of the blood-restoration ceiling, and the maxima of the
// health and stamina pools. Most are applied by a character to itself, so their target captures read it.
#include "Calculations/VantrelStatsModMagnitudeCalculation.h"

// Declares a calculation of this family that only overrides the magnitude (and captures in its constructor).
#define VANTREL_SIMPLE_CALCULATION(Name, Super)                                                                        \
    class Name : public Super                                                                                          \
    {                                                                                                                  \
        QS_CLASS(Name, Super)                                                                                          \
    public:                                                                                                            \
        Name();                                                                                                        \
        float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;                                  \
    };

// (HealthRegen + MaxHealth × HealthPercentRegen) × the effect spec's period.
VANTREL_SIMPLE_CALCULATION(UMMC_HealthRegen, UVantrelStatsModMagnitudeCalculation)
// The player's regeneration, never past MaxHealth − PermanentDamage.
VANTREL_SIMPLE_CALCULATION(UMMC_PlayerHealthRegen, UVantrelStatsModMagnitudeCalculation)
// Heals only up to the skill's limit fraction of the undamaged maximum.
VANTREL_SIMPLE_CALCULATION(UMMC_VitalitySkillHealthRegen, UVantrelStatsModMagnitudeCalculation)
// max(0, BloodRevivesLimit − BloodRevives).
VANTREL_SIMPLE_CALCULATION(UMMC_BloodRevivesRegen, UVantrelStatsModMagnitudeCalculation)
VANTREL_SIMPLE_CALCULATION(UMMC_BloodHealthRestorationDecrease_NPC, UVantrelStatsModMagnitudeCalculation)
// The effect value, but never more than the room left in a vampire's blood pool.
VANTREL_SIMPLE_CALCULATION(UMMC_BloodHealNoOverfeed, UVantrelStatsModMagnitudeCalculation)
// A restoration factor: max(0, its one attribute).
VANTREL_SIMPLE_CALCULATION(UMMC_StaminaRestoration, UVantrelStatsModMagnitudeCalculation)
// Pool maxima from their bases, at least 1.
VANTREL_SIMPLE_CALCULATION(UMMC_HealthAmount, UVantrelStatsModMagnitudeCalculation)
VANTREL_SIMPLE_CALCULATION(UMMC_StaminaAmount, UVantrelStatsModMagnitudeCalculation)
// One percent of MaxHealth.
VANTREL_SIMPLE_CALCULATION(UMMC_PermanentDamageValueAsPercent, UVantrelStatsModMagnitudeCalculation)

class UMMC_StaminaRegen : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_StaminaRegen, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_StaminaRegen();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
    bool ShouldPrintDebugStats() const override;
};

// Blood regained per period, never past the bar length less its permanent damage (0 without a vampire set).
class UMMC_BloodRegen : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_BloodRegen, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_BloodRegen();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
    bool ShouldPrintDebugStats() const override;
    // One period's regeneration before the cap.
    virtual float CalculateBloodRegen(const FGameplayEffectSpec& Spec) const;
};

class UMMC_BloodHealthRestorationDecrease : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_BloodHealthRestorationDecrease, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_BloodHealthRestorationDecrease();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
    bool ShouldPrintDebugStats() const override;
};

// Healing: HealthRegenMultiplier × the effect value ("ActiveFocusAbility.EffectValue", else "Combat.Damage.Health",
// else 0).
class UMMC_HealingBased : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_HealingBased, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_HealingBased();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

// Blood from drinking, raised for a bleeding victim, scaled for a human drinker; reported while its switch is on.
class UMMC_BloodDrinkRegen : public UMMC_HealingBased
{
    QS_CLASS(UMMC_BloodDrinkRegen, UMMC_HealingBased)
public:
    UMMC_BloodDrinkRegen();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
    bool ShouldPrintDebugStats() const override;
};

// One tick's share of the whole pool over the effect's duration; 0 for an effect without a positive duration or
// period (an infinite one included).
class UMMC_HealPercentageOverTimeFromActiveAbility : public UMMC_HealingBased
{
    QS_CLASS(UMMC_HealPercentageOverTimeFromActiveAbility, UMMC_HealingBased)
public:
    UMMC_HealPercentageOverTimeFromActiveAbility();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

// 2/7 of MaxHealth times the effect value.
class UMMC_HealthAmountFromPercentage : public UMMC_HealingBased
{
    QS_CLASS(UMMC_HealthAmountFromPercentage, UMMC_HealingBased)
public:
    UMMC_HealthAmountFromPercentage();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

// Restoration factors outside the game's base: max(0, the one captured attribute).
class UMMC_HealthRestoration : public UGameplayModMagnitudeCalculation
{
    QS_CLASS(UMMC_HealthRestoration, UGameplayModMagnitudeCalculation)
public:
    UMMC_HealthRestoration();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;

private:
    FGameplayEffectAttributeCaptureDefinition Multiplier;
};

class UMMC_ActionSlotRestoration : public UGameplayModMagnitudeCalculation
{
    QS_CLASS(UMMC_ActionSlotRestoration, UGameplayModMagnitudeCalculation)
public:
    UMMC_ActionSlotRestoration();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;

private:
    FGameplayEffectAttributeCaptureDefinition Multiplier;
};

// Focus charges: the passive fill at a rate chosen by the charges already full, the gain on a hit.
class UMMC_ActionSlotPassiveRegen : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_ActionSlotPassiveRegen, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_ActionSlotPassiveRegen();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
    bool ShouldPrintDebugStats() const override;
};

class UMMC_ActionSlotRegen : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_ActionSlotRegen, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_ActionSlotRegen();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
    bool ShouldPrintDebugStats() const override;
};

class UMMC_ActionSlotRegenOnMagicDamage : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_ActionSlotRegenOnMagicDamage, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_ActionSlotRegenOnMagicDamage();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
    bool ShouldPrintDebugStats() const override;
};

// The target's MaxHealth, or the blood pool while the world's player pawn is a vampire.
class UMMC_MaxHealth : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_MaxHealth, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_MaxHealth();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};
