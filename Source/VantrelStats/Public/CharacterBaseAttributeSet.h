#pragma once
// The attributes every character carries: health and its segments, stamina, level, damage multipliers and
// reductions, and the meta attributes through which effects deliver damage, healing and exhaustion.
#include "Abilities/AttributeSet.h"
#include "Tags/GameplayTagContainer.h"

class UCharacterBaseAttributeSet : public UAttributeSet
{
    QS_CLASS(UCharacterBaseAttributeSet, UAttributeSet)
public:
    FGameplayAttributeData HealthBase;
    FGameplayAttributeData Health;
    FGameplayAttributeData MaxHealth;
    FGameplayAttributeData HealthSegments{1.0f};
    FGameplayAttributeData BloodHealthRestoration;
    FGameplayAttributeData Stamina{1.0f};
    FGameplayAttributeData MaxStamina{1.0f};
    FGameplayAttributeData PermanentStaminaDamage;
    FGameplayAttributeData MagicShieldStaminaDamagePercent;
    FGameplayAttributeData MagicShieldStaminaDamagePercentAAModifier{1.0f};
    FGameplayAttributeData Damage;
    FGameplayAttributeData DamageAIvsAI{10.0f};
    FGameplayAttributeData Exhaustion;
    FGameplayAttributeData HybridDamage;
    FGameplayAttributeData DealtDamage;
    FGameplayAttributeData HealthRestorationMultiplier{1.0f};
    FGameplayAttributeData StaminaRestorationMultiplier{1.0f};
    FGameplayAttributeData VampireAbilityCostMultiplier{1.0f};
    FGameplayAttributeData Level;
    FGameplayAttributeData StaminaBase;
    FGameplayAttributeData StaminaRegen;
    FGameplayAttributeData HealthRegen;
    FGameplayAttributeData HealthPercentRegen;
    FGameplayAttributeData InstantHealPercent;
    FGameplayAttributeData UnarmedDamageMultiplier;
    FGameplayAttributeData ClawsDamageMultiplier;
    FGameplayAttributeData MeleeDamageMultiplier;
    FGameplayAttributeData MagicDamageMultiplier;
    FGameplayAttributeData AttackStaminaCostMultiplier;
    FGameplayAttributeData MinAttackStaminaCostMultiplier;
    FGameplayAttributeData SwordAttackStaminaCostReductionPercentage;
    FGameplayAttributeData ClawsAttackStaminaCostReductionPercentage;
    FGameplayAttributeData UnarmedAttackStaminaCostReductionPercentage;
    FGameplayAttributeData PhysicalDamageReductionPercentage;
    FGameplayAttributeData FinalPhysicalDamageReductionPercentage;
    FGameplayAttributeData MagicDamageReductionPercentage;
    FGameplayAttributeData ClothingToughness;
    FGameplayAttributeData ClothingToughnessDamageReductionCoefficient;
    FGameplayAttributeData ClothingToughnessDamageReductionQuadratic{1.0f};
    FGameplayAttributeData ClothingToughnessDamageReductionCoefficientNGP;
    FGameplayAttributeData ClothingToughnessDamageReductionQuadraticNGP{1.0f};
    FGameplayAttributeData WeaponDamageMin;
    FGameplayAttributeData WeaponDamageMax;
    FGameplayAttributeData DamageAgainstHealthTypeMultiplier{1.0f};
    FGameplayAttributeData DamageAgainstStunnedOrFatiguedMultiplier{1.0f};
    FGameplayAttributeData HitCounter;
    FGameplayAttributeData SwordCritDamageMultiplier{1.0f};
    FGameplayAttributeData SwordConsecutiveHitCountDamageMultiplier;
    FGameplayAttributeData SwordConsecutiveHitCountDamageMultiplierLimit{1.0f};
    FGameplayAttributeData SwordConsecutiveHitCountStaminaMultiplier;
    FGameplayAttributeData SwordConsecutiveHitCountStaminaMultiplierLimit{1.0f};
    FGameplayAttributeData BaseCritChance;
    FGameplayAttributeData ClawsCritChance;
    FGameplayAttributeData ClawsCritDamageMultiplier{1.0f};
    FGameplayAttributeData UnarmedCritChance;
    FGameplayAttributeData UnarmedCritDamageMultiplier{1.0f};
    FGameplayAttributeData UnarmedConsecutiveHitCountDamageMultiplier;
    FGameplayAttributeData UnarmedConsecutiveHitCountDamageMultiplierLimit{1.0f};
    FGameplayAttributeData BaseUnarmedDamage;
    FGameplayAttributeData AttackSpeedMultiplierAdditive;
    FGameplayAttributeData BaseUnarmedDamageMin;
    FGameplayAttributeData BaseUnarmedDamageMax;
    FGameplayAttributeData BaseClawsDamageMin;
    FGameplayAttributeData BaseClawsDamageMax;
    FGameplayAttributeData BaseAbilityDamage;
    FGameplayAttributeData BaseVampireAbilityDamage;
    FGameplayAttributeData BaseAbilityDamageMultiplier{1.0f};
    FGameplayAttributeData AbilityDamageResistance;
    FGameplayAttributeData RiposteDamageMultiplier{1.0f};
    FGameplayAttributeData CritRiposteDamageMultiplier{1.0f};
    FGameplayAttributeData ParryStaminaDamageMultiplier{1.0f};
    FGameplayAttributeData ChargeAttackDamageMultiplier{1.0f};
    FGameplayAttributeData ChargeAttackStaminaDamage;
    FGameplayAttributeData RiposteCritChanceBonus;
    FGameplayAttributeData CritChanceResistance;
    FGameplayAttributeData FocusResistance;
    FGameplayAttributeData VampireActiveAbilityDamageMultiplier;
    FGameplayAttributeData VampireActiveAbilityResistance;
    FGameplayAttributeData FocusChargesGainOnHitMultiplier{1.0f};
    FGameplayAttributeData TargetsUnderSpellCounter;
    FGameplayAttributeData ActiveSpellPhysicalDamageReductionPercentage;
    FGameplayAttributeData ActiveSpellToughnessMultiplier{1.0f};
    FGameplayAttributeData BlockOrParryChanceReductionPercentage;
    FGameplayAttributeData NewManualAttackDirectionDamageMultiplier{1.0f};
    FGameplayAttributeData NewManualAttackDirectionStaminaCostMultiplier{1.0f};
    FGameplayAttributeData MagicShieldCharges;
    FGameplayAttributeData EnhancedAttackIntensityVisualization;
    FGameplayAttributeData AttackDamageReflectionMultiplier{1.0f};
    FGameplayAttributeData BlockedDamageReflectedMultiplier{1.0f};
    FGameplayAttributeData ParriedDamageReflectedMultiplier{1.0f};
    FGameplayAttributeData OnAttackBleedingChance;
    FGameplayAttributeData BleedingDamageMultiplier{1.0f};
    FGameplayAttributeData BaseMeleeDamage;
    FGameplayAttributeData BaseMagicDamage;
    FGameplayAttributeData HealthAmountMultiplier{1.0f};
    FGameplayAttributeData StaminaCostMultiplier{1.0f};
    FGameplayAttributeData StaminaAmountMultiplier{1.0f};
    FGameplayAttributeData CriticalHitResistanceMultiplier;
    FGameplayAttributeData StaminaRegenerationMultiplier;
    FGameplayAttributeData BloodHealthRestorationDecreaseMultiplier;
    FGameplayAttributeData BloodHealthDealtDamageToHpMultiplier;
    FGameplayAttributeData TEMP_EffectPlaceholder;
    FGameplayAttributeData ExhaustionConversionRate;
    FGameplayAttributeData LastFocusAbilityTargetingThisCharacterBloodCost;

    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UCharacterBaseAttributeSet, Health)
    GAMEPLAYATTRIBUTE_VALUE_GETTER(Health)
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UCharacterBaseAttributeSet, MaxHealth)
    GAMEPLAYATTRIBUTE_VALUE_GETTER(MaxHealth)
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UCharacterBaseAttributeSet, Stamina)
    GAMEPLAYATTRIBUTE_VALUE_GETTER(Stamina)
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UCharacterBaseAttributeSet, MaxStamina)
    GAMEPLAYATTRIBUTE_VALUE_GETTER(MaxStamina)
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UCharacterBaseAttributeSet, BloodHealthRestoration)
    GAMEPLAYATTRIBUTE_VALUE_GETTER(BloodHealthRestoration)
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UCharacterBaseAttributeSet, DealtDamage)
    GAMEPLAYATTRIBUTE_VALUE_GETTER(DealtDamage)
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UCharacterBaseAttributeSet, Damage)
    GAMEPLAYATTRIBUTE_VALUE_GETTER(Damage)
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UCharacterBaseAttributeSet, Level)
    GAMEPLAYATTRIBUTE_VALUE_GETTER(Level)
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UCharacterBaseAttributeSet, InstantHealPercent)
    GAMEPLAYATTRIBUTE_VALUE_GETTER(InstantHealPercent)

    // Copied from the owning character at its begin play.
    bool bExhaustionAffectsHealth = false;
    FGameplayTagContainer KillingEffectDynamicTags;
};
