/*
 * Holds one character's combat numbers as gameplay attributes and turns executed effects into
 * changes of health and stamina. Effects do not have to write Health directly: they can leave an
 * amount in a meta attribute such as Damage or Exhaustion, and an Apply method then consumes it
 * and sets it back to 0. The magnitude calculations read the remaining attributes live from the
 * source and the target by property name, so a field's spelling is part of the contract. Writes to
 * Health and Stamina have clamping setters that depend on the maxima, so the maxima have to be in
 * place first.
 */
#pragma once
// The attributes every character carries: health and its segments, stamina, level, damage multipliers and
// reductions, and the meta attributes through which effects deliver damage, healing and exhaustion.
#include "Abilities/AttributeSet.h"
#include "Abilities/GameplayEffectTypes.h"
#include "Tags/GameplayTagContainer.h"

// The accessor family of the game's attribute sets.
#define VANTREL_ATTRIBUTE_ACCESSORS(ClassName, PropertyName)                                                           \
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(ClassName, PropertyName)                                                         \
    GAMEPLAYATTRIBUTE_VALUE_GETTER(PropertyName)

// Only pointers to the actor appear in this header, so the forward declaration is enough and the
// actor header stays out of every includer.
class AActor;

// Each attribute has a base value and a current value, and the Get functions return the current
// one. The clamping setters write the base, so an active modifier still comes on top: with a
// running +20, a base set to 90 reads as 110. Fields without an initializer start at 0 in both
// values. Where a factor starts at 1, a product with it is unchanged until stats or effects move
// it.
class UCharacterBaseAttributeSet : public UAttributeSet
{
    // The two arguments are the class and its direct base; keep them in step with the declaration
    // above when either changes.
    QS_CLASS(UCharacterBaseAttributeSet, UAttributeSet)
public:
    // The size of the pool is worked out from a base and held to at least 1 by UMMC_HealthAmount,
    // so this is an input to the maximum and not the amount of health left.
    FGameplayAttributeData HealthBase;
    // Set through SetHealthClamped to stay in range. With MaxHealth 100, a request for 130 stores
    // 100 and a request for -5 stores 0, or 1 while the owner carries the immortality tag.
    FGameplayAttributeData Health;
    // Starts at 0, so it must be set before Health: clamping against a maximum of 0 brings any
    // positive request down to the minimum health.
    FGameplayAttributeData MaxHealth;
    FGameplayAttributeData HealthSegments{1.0f};
    FGameplayAttributeData BloodHealthRestoration;
    // Starts at 1 with MaxStamina also 1, which makes an uninitialized character read as full and
    // not as exhausted. The base of this value is what SetStaminaClamped writes.
    FGameplayAttributeData Stamina{1.0f};
    FGameplayAttributeData MaxStamina{1.0f};
    // Lowers the ceiling of Stamina without touching MaxStamina. With MaxStamina 100 and 30 here,
    // a request for 90 stores 70; if this exceeds MaxStamina, the outer limit of 0 wins and
    // Stamina becomes 0.
    FGameplayAttributeData PermanentStaminaDamage;
    FGameplayAttributeData MagicShieldStaminaDamagePercent;
    FGameplayAttributeData MagicShieldStaminaDamagePercentAAModifier{1.0f};
    // Meta attribute: it carries an amount from an effect to ApplyDamage and is not a lasting
    // stat. It reads 0 again once consumed, so code that wants the size of a hit must not look for
    // it here afterwards.
    FGameplayAttributeData Damage;
    // The only attribute here whose starting value is neither 0 nor 1, so code that assumes an
    // untouched set is neutral has to allow for it.
    FGameplayAttributeData DamageAIvsAI{10.0f};
    // Meta attribute consumed by ApplyExhaustion. The flag bExhaustionAffectsHealth is kept beside
    // the attributes because it is copied once from the character and is not something an effect
    // can modify.
    FGameplayAttributeData Exhaustion;
    FGameplayAttributeData HybridDamage;
    // Travels the other way from Damage: it belongs to the set of the character that dealt the
    // hit, and ApplyDealtDamage consumes it.
    FGameplayAttributeData DealtDamage;
    FGameplayAttributeData HealthRestorationMultiplier{1.0f};
    FGameplayAttributeData StaminaRestorationMultiplier{1.0f};
    // UMMC_VampireAbilityCost cuts this off at 0, so a value of -0.5 makes the factor 0 and never
    // turns a cost into a gain.
    FGameplayAttributeData VampireAbilityCostMultiplier{1.0f};
    // Stored as a float but compared in whole levels: GetLevelAsInt turns 4.9 into 4, and the
    // level-difference curve also truncates both levels before it is read.
    FGameplayAttributeData Level;
    FGameplayAttributeData StaminaBase;
    // A positive value is what keeps the passive stamina regeneration effect on; at 0 or below
    // UpdatePassiveRegenEffects turns it off.
    FGameplayAttributeData StaminaRegen;
    // Flat health per second, and also the switch for the passive health regeneration effect,
    // which runs while this is positive.
    FGameplayAttributeData HealthRegen;
    // A fraction of MaxHealth per second, despite the name. With HealthRegen 2, MaxHealth 100,
    // 0.01 here and a period of 0.5 s, UMMC_HealthRegen gives (2 + 100 × 0.01) × 0.5 = 1.5 per
    // tick.
    FGameplayAttributeData HealthPercentRegen;
    FGameplayAttributeData InstantHealPercent;
    // This and the three damage multipliers after it start at 0, unlike the factors initialized to
    // 1, so a product with one of them is 0 until a value has been set.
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
    // A fraction, since spell damage is scaled by 1 − reduction: 0.25 lets three quarters through,
    // 1 lets nothing through, and a larger value still gives 0 because the result is not allowed
    // below 0.
    FGameplayAttributeData MagicDamageReductionPercentage;
    FGameplayAttributeData ClothingToughness;
    FGameplayAttributeData ClothingToughnessDamageReductionCoefficient;
    // Starts at 1 while the coefficient before it starts at 0; the second pair below has the same
    // starting values.
    FGameplayAttributeData ClothingToughnessDamageReductionQuadratic{1.0f};
    FGameplayAttributeData ClothingToughnessDamageReductionCoefficientNGP;
    FGameplayAttributeData ClothingToughnessDamageReductionQuadraticNGP{1.0f};
    FGameplayAttributeData WeaponDamageMin;
    FGameplayAttributeData WeaponDamageMax;
    // Situational factors like this one start at 1, so a hit for which no stat has been set is
    // neither raised nor lowered by them.
    FGameplayAttributeData DamageAgainstHealthTypeMultiplier{1.0f};
    FGameplayAttributeData DamageAgainstStunnedOrFatiguedMultiplier{1.0f};
    // A count kept as a float because attribute data holds nothing else; truncate or round it
    // before using it as an integer.
    FGameplayAttributeData HitCounter;
    FGameplayAttributeData SwordCritDamageMultiplier{1.0f};
    // Starts at 0 while its limit starts at 1. The sword stamina pair and the unarmed damage pair
    // below start the same way.
    FGameplayAttributeData SwordConsecutiveHitCountDamageMultiplier;
    FGameplayAttributeData SwordConsecutiveHitCountDamageMultiplierLimit{1.0f};
    FGameplayAttributeData SwordConsecutiveHitCountStaminaMultiplier;
    FGameplayAttributeData SwordConsecutiveHitCountStaminaMultiplierLimit{1.0f};
    // The critical chances start at 0 and the critical damage factors at 1.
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
    // Starts at 1 while BaseAbilityDamage starts at 0, so the product of the two stays 0 until a
    // base is supplied.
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
    // The caster's base for spell damage. UMMC_MagicDamageOverTimePlayer does not use it: it puts
    // 1 in its place so that the set-by-caller values carry the amount.
    FGameplayAttributeData BaseMagicDamage;
    FGameplayAttributeData HealthAmountMultiplier{1.0f};
    // Scales the base cost of the character that pays: a base of 20 with 1.5 here costs 30. Costs
    // are applied by a character to itself, so calculations read it through a target capture.
    FGameplayAttributeData StaminaCostMultiplier{1.0f};
    FGameplayAttributeData StaminaAmountMultiplier{1.0f};
    // This and the next three multipliers start at 0, in contrast to the amount and cost
    // multipliers just above.
    FGameplayAttributeData CriticalHitResistanceMultiplier;
    FGameplayAttributeData StaminaRegenerationMultiplier;
    FGameplayAttributeData BloodHealthRestorationDecreaseMultiplier;
    FGameplayAttributeData BloodHealthDealtDamageToHpMultiplier;
    FGameplayAttributeData TEMP_EffectPlaceholder;
    FGameplayAttributeData ExhaustionConversionRate;
    // An attribute is entered twice, as a field here and as an accessor line below with the same
    // spelling. The getter finds the property by its name, and VantrelStatsCalc::Attribute stops
    // the process for a name that no set registers, so a rename must reach the calculations too.
    FGameplayAttributeData LastFocusAbilityTargetingThisCharacterBloodCost;

    // Get<Name>Attribute (found once, thread-safely) and Get<Name> (the current value) of every attribute.
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, HealthBase)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, Health)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, MaxHealth)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, HealthSegments)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, BloodHealthRestoration)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, Stamina)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, MaxStamina)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, PermanentStaminaDamage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, MagicShieldStaminaDamagePercent)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, MagicShieldStaminaDamagePercentAAModifier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, Damage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, DamageAIvsAI)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, Exhaustion)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, HybridDamage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, DealtDamage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, HealthRestorationMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, StaminaRestorationMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, VampireAbilityCostMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, Level)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, StaminaBase)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, StaminaRegen)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, HealthRegen)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, HealthPercentRegen)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, InstantHealPercent)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, UnarmedDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, ClawsDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, MeleeDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, MagicDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, AttackStaminaCostMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, MinAttackStaminaCostMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, SwordAttackStaminaCostReductionPercentage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, ClawsAttackStaminaCostReductionPercentage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, UnarmedAttackStaminaCostReductionPercentage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, PhysicalDamageReductionPercentage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, FinalPhysicalDamageReductionPercentage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, MagicDamageReductionPercentage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, ClothingToughness)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, ClothingToughnessDamageReductionCoefficient)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, ClothingToughnessDamageReductionQuadratic)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, ClothingToughnessDamageReductionCoefficientNGP)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, ClothingToughnessDamageReductionQuadraticNGP)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, WeaponDamageMin)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, WeaponDamageMax)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, DamageAgainstHealthTypeMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, DamageAgainstStunnedOrFatiguedMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, HitCounter)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, SwordCritDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, SwordConsecutiveHitCountDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, SwordConsecutiveHitCountDamageMultiplierLimit)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, SwordConsecutiveHitCountStaminaMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, SwordConsecutiveHitCountStaminaMultiplierLimit)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, BaseCritChance)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, ClawsCritChance)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, ClawsCritDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, UnarmedCritChance)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, UnarmedCritDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, UnarmedConsecutiveHitCountDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, UnarmedConsecutiveHitCountDamageMultiplierLimit)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, BaseUnarmedDamage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, AttackSpeedMultiplierAdditive)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, BaseUnarmedDamageMin)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, BaseUnarmedDamageMax)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, BaseClawsDamageMin)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, BaseClawsDamageMax)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, BaseAbilityDamage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, BaseVampireAbilityDamage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, BaseAbilityDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, AbilityDamageResistance)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, RiposteDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, CritRiposteDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, ParryStaminaDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, ChargeAttackDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, ChargeAttackStaminaDamage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, RiposteCritChanceBonus)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, CritChanceResistance)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, FocusResistance)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, VampireActiveAbilityDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, VampireActiveAbilityResistance)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, FocusChargesGainOnHitMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, TargetsUnderSpellCounter)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, ActiveSpellPhysicalDamageReductionPercentage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, ActiveSpellToughnessMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, BlockOrParryChanceReductionPercentage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, NewManualAttackDirectionDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, NewManualAttackDirectionStaminaCostMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, MagicShieldCharges)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, EnhancedAttackIntensityVisualization)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, AttackDamageReflectionMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, BlockedDamageReflectedMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, ParriedDamageReflectedMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, OnAttackBleedingChance)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, BleedingDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, BaseMeleeDamage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, BaseMagicDamage)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, HealthAmountMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, StaminaCostMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, StaminaAmountMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, CriticalHitResistanceMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, StaminaRegenerationMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, BloodHealthRestorationDecreaseMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, BloodHealthDealtDamageToHpMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, TEMP_EffectPlaceholder)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, ExhaustionConversionRate)
    VANTREL_ATTRIBUTE_ACCESSORS(UCharacterBaseAttributeSet, LastFocusAbilityTargetingThisCharacterBloodCost)

    // --- operations other code calls ---
    // A copy of the dynamic asset tags of the effect whose Damage last took Health from above 0 to 0 or below.
    FGameplayTagContainer GetKillingEffectDynamicTags() const { return KillingEffectDynamicTags; }
    // Health's base := max(minimum health, min(MaxHealth, Value)); nothing without an owning component.
    void SetHealthClamped(float Value);
    // Stamina's base := max(0, min(MaxStamina - PermanentStaminaDamage, Value)); nothing without a component.
    void SetStaminaClamped(float Value);
    // 1 while the owner carries "Effect.Immortality", else 0.
    float GetMinimumHealth() const;
    // The value after one executed modifier (a division by |m| <= 1e-8 and unknown operations leave it).
    static float ApplyModifierToValue(float Value, EGameplayModOp Op, float Magnitude);
    // The actor's character set through its ability system; null (reported through Error) without a component.
    static UCharacterBaseAttributeSet* FindCharacterBaseAttributeSet(const AActor* Actor, FString* Error = nullptr);
    // Turns the passive regeneration effects on while HealthRegen / StaminaRegen are positive, off otherwise.
    static void UpdatePassiveRegenEffects(UAbilitySystemComponent* AbilitySystem);
    // The player's level: the current Level truncated.
    int32 GetLevelAsInt() const { return int32(Level.GetCurrentValue()); }

    // Called for instant and periodic executions before the base value changes. Returning false
    // drops that one modifier, so neither the change nor the matching post-execute call happens;
    // lasting modifiers without a period do not pass through here.
    bool PreGameplayEffectExecute(FGameplayEffectModCallbackData& Data) override;
    // Called when the modifier is already in the base value, which is why the Apply methods need
    // no amount as a parameter: they can read it from the attribute. The callback data is still
    // needed for what the attribute cannot tell, such as who caused the effect.
    void PostGameplayEffectExecute(const FGameplayEffectModCallbackData& Data) override;
    // NewValue is a reference, and writing to it changes what is about to be stored as the current
    // value. The base and the active modifiers are not altered by that, so a limit set here does
    // not replace clamping the base.
    void PreAttributeChange(const FGameplayAttribute& Attribute, float& NewValue) override;
    // Runs after the current value has changed. Setting an attribute from here leads back into the
    // same callback, so such a reaction has to settle, for example by acting only when the value
    // really needs to move.
    void PostAttributeChange(const FGameplayAttribute& Attribute, float OldValue, float NewValue) override;

    // Copied from the owning character at its begin play.
    bool bExhaustionAffectsHealth = false;
    // A copy, so it can still be read after the effect that killed is gone. It is empty until
    // Health first falls from above 0 to 0, and a further hit on a character already at 0 does not
    // replace it.
    FGameplayTagContainer KillingEffectDynamicTags;

protected:
    // Consume Damage, DealtDamage, Exhaustion and HybridDamage (each resets its meta attribute to 0).
    virtual void ApplyDamage();
    // An override has to keep the reset to 0. If 10 were left behind, the next additive 5 would be
    // consumed as 15.
    virtual void ApplyDealtDamage();
    // Tells the attacker (the instigator of the executing spec) how much damage it dealt.
    virtual void ReportDamageToInstigator(const FGameplayEffectModCallbackData& Data);
    // The same consume-and-reset rule holds here; the amount comes from the attribute, since the
    // method takes no argument.
    virtual void ApplyExhaustion();
    // Separate from ApplyDamage so that a subclass can change how a hybrid amount is dealt out
    // without touching ordinary damage.
    virtual void ApplyHybridDamage();
    // The death effect is applied even to a pawn run by the stub-based AI.
    virtual bool AlwaysAppliesDeathEffect() const { return false; }

    // Sets a base value through the owning component; nothing without one.
    void SetBase(const FGameplayAttribute& Attribute, float Value) const;
    // This class stores no copy of the owner's tags, so an answer holds only for the moment of the
    // call; the minimum health, for one, changes between 0 and 1 as the immortality tag comes and
    // goes.
    bool OwnerHasTag(const FGameplayTag& Tag) const;
};
