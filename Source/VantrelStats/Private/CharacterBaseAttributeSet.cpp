/*
 * Keeps a character's health, stamina and combat attributes consistent while gameplay effects
 * change them. A modifier first passes PreGameplayEffectExecute, which can reject it;
 * PostGameplayEffectExecute then turns incoming amounts such as Damage or Exhaustion into health
 * and stamina losses and clears them. Resulting value changes go through PreAttributeChange, which
 * limits them, and PostAttributeChange, which applies death effects, rescales the bars and moves
 * the blood restoration ceiling. A health write made inside PostAttributeChange leads back into
 * it, so the order of writes there matters.
 */
#include "CharacterBaseAttributeSet.h"
#include "AttributeSetWrites.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffectExtension.h"
#include "CharDevAttributeSet.h"
#include "Core/StringUtils.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "OstraAISubsystem.h"
#include "StatsConfig.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelStatsModule.h"
#include "VantrelStatsSettings.h"

#include <algorithm>
#include <cmath>

// The list holds the attributes exposed under their member names. The plain state used below,
// bExhaustionAffectsHealth and KillingEffectDynamicTags, is not part of it.
QS_IMPLEMENT_CLASS(UCharacterBaseAttributeSet, "VantrelStats", [](auto& C) {
    QS_PROPERTY(C, HealthBase);
    QS_PROPERTY(C, Health);
    QS_PROPERTY(C, MaxHealth);
    QS_PROPERTY(C, HealthSegments);
    // A health value, not a rate: the ceiling up to which ApplyDealtDamage can heal.
    QS_PROPERTY(C, BloodHealthRestoration);
    QS_PROPERTY(C, Stamina);
    QS_PROPERTY(C, MaxStamina);
    QS_PROPERTY(C, PermanentStaminaDamage);
    QS_PROPERTY(C, MagicShieldStaminaDamagePercent);
    QS_PROPERTY(C, MagicShieldStaminaDamagePercentAAModifier);
    // Damage, Exhaustion, HybridDamage and DealtDamage act as inboxes: an effect writes an amount,
    // PostGameplayEffectExecute spends it on health or stamina and sets it back to 0. Outside that
    // moment they hold nothing worth reading.
    QS_PROPERTY(C, Damage);
    QS_PROPERTY(C, DamageAIvsAI);
    QS_PROPERTY(C, Exhaustion);
    QS_PROPERTY(C, HybridDamage);
    QS_PROPERTY(C, DealtDamage);
    QS_PROPERTY(C, HealthRestorationMultiplier);
    QS_PROPERTY(C, StaminaRestorationMultiplier);
    QS_PROPERTY(C, VampireAbilityCostMultiplier);
    QS_PROPERTY(C, Level);
    QS_PROPERTY(C, StaminaBase);
    QS_PROPERTY(C, StaminaRegen);
    QS_PROPERTY(C, HealthRegen);
    QS_PROPERTY(C, HealthPercentRegen);
    QS_PROPERTY(C, InstantHealPercent);
    QS_PROPERTY(C, UnarmedDamageMultiplier);
    QS_PROPERTY(C, ClawsDamageMultiplier);
    QS_PROPERTY(C, MeleeDamageMultiplier);
    QS_PROPERTY(C, MagicDamageMultiplier);
    QS_PROPERTY(C, AttackStaminaCostMultiplier);
    QS_PROPERTY(C, MinAttackStaminaCostMultiplier);
    QS_PROPERTY(C, SwordAttackStaminaCostReductionPercentage);
    QS_PROPERTY(C, ClawsAttackStaminaCostReductionPercentage);
    QS_PROPERTY(C, UnarmedAttackStaminaCostReductionPercentage);
    QS_PROPERTY(C, PhysicalDamageReductionPercentage);
    QS_PROPERTY(C, FinalPhysicalDamageReductionPercentage);
    QS_PROPERTY(C, MagicDamageReductionPercentage);
    QS_PROPERTY(C, ClothingToughness);
    QS_PROPERTY(C, ClothingToughnessDamageReductionCoefficient);
    QS_PROPERTY(C, ClothingToughnessDamageReductionQuadratic);
    QS_PROPERTY(C, ClothingToughnessDamageReductionCoefficientNGP);
    QS_PROPERTY(C, ClothingToughnessDamageReductionQuadraticNGP);
    QS_PROPERTY(C, WeaponDamageMin);
    QS_PROPERTY(C, WeaponDamageMax);
    QS_PROPERTY(C, DamageAgainstHealthTypeMultiplier);
    QS_PROPERTY(C, DamageAgainstStunnedOrFatiguedMultiplier);
    QS_PROPERTY(C, HitCounter);
    QS_PROPERTY(C, SwordCritDamageMultiplier);
    QS_PROPERTY(C, SwordConsecutiveHitCountDamageMultiplier);
    QS_PROPERTY(C, SwordConsecutiveHitCountDamageMultiplierLimit);
    QS_PROPERTY(C, SwordConsecutiveHitCountStaminaMultiplier);
    QS_PROPERTY(C, SwordConsecutiveHitCountStaminaMultiplierLimit);
    QS_PROPERTY(C, BaseCritChance);
    QS_PROPERTY(C, ClawsCritChance);
    QS_PROPERTY(C, ClawsCritDamageMultiplier);
    QS_PROPERTY(C, UnarmedCritChance);
    QS_PROPERTY(C, UnarmedCritDamageMultiplier);
    QS_PROPERTY(C, UnarmedConsecutiveHitCountDamageMultiplier);
    QS_PROPERTY(C, UnarmedConsecutiveHitCountDamageMultiplierLimit);
    QS_PROPERTY(C, BaseUnarmedDamage);
    QS_PROPERTY(C, AttackSpeedMultiplierAdditive);
    QS_PROPERTY(C, BaseUnarmedDamageMin);
    QS_PROPERTY(C, BaseUnarmedDamageMax);
    QS_PROPERTY(C, BaseClawsDamageMin);
    QS_PROPERTY(C, BaseClawsDamageMax);
    QS_PROPERTY(C, BaseAbilityDamage);
    QS_PROPERTY(C, BaseVampireAbilityDamage);
    QS_PROPERTY(C, BaseAbilityDamageMultiplier);
    QS_PROPERTY(C, AbilityDamageResistance);
    QS_PROPERTY(C, RiposteDamageMultiplier);
    QS_PROPERTY(C, CritRiposteDamageMultiplier);
    QS_PROPERTY(C, ParryStaminaDamageMultiplier);
    QS_PROPERTY(C, ChargeAttackDamageMultiplier);
    QS_PROPERTY(C, ChargeAttackStaminaDamage);
    QS_PROPERTY(C, RiposteCritChanceBonus);
    QS_PROPERTY(C, CritChanceResistance);
    QS_PROPERTY(C, FocusResistance);
    QS_PROPERTY(C, VampireActiveAbilityDamageMultiplier);
    QS_PROPERTY(C, VampireActiveAbilityResistance);
    QS_PROPERTY(C, FocusChargesGainOnHitMultiplier);
    QS_PROPERTY(C, TargetsUnderSpellCounter);
    QS_PROPERTY(C, ActiveSpellPhysicalDamageReductionPercentage);
    QS_PROPERTY(C, ActiveSpellToughnessMultiplier);
    QS_PROPERTY(C, BlockOrParryChanceReductionPercentage);
    QS_PROPERTY(C, NewManualAttackDirectionDamageMultiplier);
    QS_PROPERTY(C, NewManualAttackDirectionStaminaCostMultiplier);
    QS_PROPERTY(C, MagicShieldCharges);
    QS_PROPERTY(C, EnhancedAttackIntensityVisualization);
    QS_PROPERTY(C, AttackDamageReflectionMultiplier);
    QS_PROPERTY(C, BlockedDamageReflectedMultiplier);
    QS_PROPERTY(C, ParriedDamageReflectedMultiplier);
    QS_PROPERTY(C, OnAttackBleedingChance);
    QS_PROPERTY(C, BleedingDamageMultiplier);
    QS_PROPERTY(C, BaseMeleeDamage);
    QS_PROPERTY(C, BaseMagicDamage);
    QS_PROPERTY(C, HealthAmountMultiplier);
    QS_PROPERTY(C, StaminaCostMultiplier);
    QS_PROPERTY(C, StaminaAmountMultiplier);
    QS_PROPERTY(C, CriticalHitResistanceMultiplier);
    QS_PROPERTY(C, StaminaRegenerationMultiplier);
    QS_PROPERTY(C, BloodHealthRestorationDecreaseMultiplier);
    QS_PROPERTY(C, BloodHealthDealtDamageToHpMultiplier);
    QS_PROPERTY(C, TEMP_EffectPlaceholder);
    QS_PROPERTY(C, ExhaustionConversionRate);
    QS_PROPERTY(C, LastFocusAbilityTargetingThisCharacterBloodCost);
})

namespace
{
using Self = UCharacterBaseAttributeSet;

// Can return null when no config is found, so callers test the result before using it.
const UStatsConfig* ResolvedStatsConfig() { return GetDefault<UVantrelStatsSettings>()->FindStatsConfig(); }

// Used for log output; 50 of 200 gives 25, and a maximum of 0 gives 0 instead of a division by
// zero.
float Percent(float Value, float Max) { return Max != 0.0f ? Value * 100.0f / Max : 0.0f; }
} // namespace

// Const although it changes an attribute, because the write is done by the shared helper. A health
// write made this way comes back through PostAttributeChange, so it can move the restoration
// ceiling and set off death.
void UCharacterBaseAttributeSet::SetBase(const FGameplayAttribute& Attribute, float Value) const { VantrelAttributeSets::SetBase(*this, Attribute, Value); }

bool UCharacterBaseAttributeSet::OwnerHasTag(const FGameplayTag& Tag) const { return VantrelAttributeSets::OwnerHasTag(*this, Tag); }

float UCharacterBaseAttributeSet::GetMinimumHealth() const { return VantrelAttributeSets::MinimumHealth(*this); }

void UCharacterBaseAttributeSet::SetHealthClamped(float Value)
{
    // The minimum is applied last and so wins if it is ever above MaxHealth. With a minimum of 1
    // and a maximum of 100, 130 becomes 100 and -20 becomes 1.
    SetBase(GetHealthAttribute(), std::max(GetMinimumHealth(), std::min(MaxHealth.GetCurrentValue(), Value)));
}

void UCharacterBaseAttributeSet::SetStaminaClamped(float Value)
{
    // Permanent damage lowers the usable top of the bar without touching MaxStamina: with a
    // maximum of 100 and 30 permanent damage, 80 is cut to 70. PreAttributeChange limits stamina
    // by the full maximum alone, so this setter is what enforces the lower top.
    SetBase(GetStaminaAttribute(), std::max(0.0f, std::min(MaxStamina.GetCurrentValue() - PermanentStaminaDamage.GetCurrentValue(), Value)));
}

// Computes a modifier's result without storing it, so that PreGameplayEffectExecute can judge the
// outcome before it happens.
float UCharacterBaseAttributeSet::ApplyModifierToValue(float Value, EGameplayModOp Op, float Magnitude)
{
    return ApplyExecutedModifier(Value, Op, Magnitude);
}

// Returns null for a null actor, an actor without an ability system, or one whose ability system
// lacks this set. Only the second case writes to Error, so a caller must test the pointer and not
// the message.
UCharacterBaseAttributeSet* UCharacterBaseAttributeSet::FindCharacterBaseAttributeSet(const AActor* Actor, FString* Error)
{
    if (!Actor)
    {
        return nullptr;
    }
    const UAbilitySystemComponent* AbilitySystem = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor);
    if (!AbilitySystem)
    {
        if (Error)
        {
            *Error = QS::Printf("Actor %s found but has no ability system component!", Actor->GetName().c_str());
        }
        return nullptr;
    }
    // GetSet hands out a const pointer; the cast gives callers a set they can modify. The ability
    // system still owns it.
    return const_cast<Self*>(AbilitySystem->GetSet<Self>());
}

// Matches the two passive regeneration effects to the current regen attributes, so it has to be
// called again after those attributes change.
void UCharacterBaseAttributeSet::UpdatePassiveRegenEffects(UAbilitySystemComponent* AbilitySystem)
{
    if (!AbilitySystem)
    {
        return;
    }
    const UVantrelStatsSettings* Settings = GetDefault<UVantrelStatsSettings>();
    auto Update = [AbilitySystem](const FGameplayAttribute& Regen, const TSubclassOf<UGameplayEffect>& Effect) {
        if (!Effect.Get())
        {
            return;
        }
        // A call while regen is still positive applies the effect once more; how repeated
        // applications combine is up to the effect's own stacking settings.
        if (AbilitySystem->GetNumericAttribute(Regen) > 0.0f)
        {
            AbilitySystem->ApplyGameplayEffectToSelf(VantrelAttributeSets::DefaultOf(Effect), 0.0f, UAbilitySystemGlobals::AllocGameplayEffectContext());
        }
        else
        {
            // Regen of zero or below ends the effect: the null instigator matches any source, and
            // -1 removes all stacks.
            AbilitySystem->RemoveActiveGameplayEffectBySourceEffect(Effect, nullptr, -1);
        }
    };
    Update(GetHealthRegenAttribute(), Settings->PassiveHealthRegenEffect);
    Update(GetStaminaRegenAttribute(), Settings->PassiveStaminaRegenEffect);
}

// Returning false drops the modifier before it is written. The decision rests on New, the value
// the modifier would lead to, so additive and multiplying modifiers are judged alike.
bool UCharacterBaseAttributeSet::PreGameplayEffectExecute(FGameplayEffectModCallbackData& Data)
{
    const FGameplayAttribute& Attribute = Data.EvaluatedData.Attribute;
    const FGameplayAttributeData* Value = Attribute.GetGameplayAttributeData(*this);
    const float Old = Value ? Value->GetCurrentValue() : Data.Target.GetNumericAttribute(Attribute);
    const float New = ApplyModifierToValue(Old, Data.EvaluatedData.ModifierOp, Data.EvaluatedData.Magnitude);

    // Passive regeneration heals up to the top of the current segment and no further.
    if (Attribute == GetHealthAttribute() && HealthSegments.GetCurrentValue() > 1.0f && Data.EffectSpec.GetAllAssetTags().HasTag(TAG_Effect_PassiveHealthRegen))
    {
        // With MaxHealth 300 and 3 segments, a segment is 100 points. Health 150 lies in segment
        // 2, and a regen tick to 210 would land in segment 3, so health is set to 200 and the tick
        // is dropped.
        const float Segment = MaxHealth.GetCurrentValue() / HealthSegments.GetCurrentValue();
        // Subtracting 1 makes health that sits on a boundary, or up to one point above it, count
        // as the lower segment. The floor of 1 keeps very low health in the first segment rather
        // than in segment 0, whose top would be 0.
        const float Current = std::max(1.0f, std::ceil((Health.GetCurrentValue() - 1.0f) / Segment));
        const float Target = std::max(1.0f, std::ceil(New / Segment));
        if (Target > Current)
        {
            SetHealthClamped(Current * Segment);
            return false;
        }
    }
    if (Data.Target.HasMatchingGameplayTag(TAG_Effect_Invulnerability))
    {
        if (Attribute == GetHealthAttribute())
        {
            // Healing still gets through while invulnerable; a change that lowers health or leaves
            // it equal is dropped.
            return New > Health.GetCurrentValue();
        }
        if (Attribute == GetDamageAttribute() || Attribute == GetHybridDamageAttribute())
        {
            // Rejected here, the amount never reaches the inbox, so nothing is left over to be
            // applied when the tag goes away.
            return false;
        }
    }
    if (Data.Target.HasMatchingGameplayTag(TAG_Effect_InfiniteStamina))
    {
        if (Attribute == GetStaminaAttribute())
        {
            // Gains pass and costs do not, mirroring the health rule above.
            return New > Stamina.GetCurrentValue();
        }
        if (Attribute == GetExhaustionAttribute() || Attribute == GetHybridDamageAttribute())
        {
            // Hybrid damage hits both bars with one amount, so this tag rejects it whole,
            // including its health part.
            return false;
        }
    }
    return true;
}

// Runs after the modifier has been written, and picks the follow-up by the attribute that was
// written.
void UCharacterBaseAttributeSet::PostGameplayEffectExecute(const FGameplayEffectModCallbackData& Data)
{
    const FGameplayAttribute& Attribute = Data.EvaluatedData.Attribute;
    if (Attribute == GetDealtDamageAttribute())
    {
        ApplyDealtDamage();
    }
    if (Attribute == GetDamageAttribute())
    {
        // Has to come before ApplyDamage, which clears the Damage value that the report reads.
        ReportDamageToInstigator(Data);
        const float HealthBefore = Health.GetCurrentValue();
        ApplyDamage();
        // Tags are kept only for the hit that takes health from above 0 to 0; later hits on a
        // character already at 0 leave them alone.
        if (HealthBefore > 0.0f && Health.GetCurrentValue() <= 0.0f)
        {
            KillingEffectDynamicTags = Data.EffectSpec.DynamicAssetTags;
        }
    }
    if (Attribute == GetExhaustionAttribute())
    {
        ApplyExhaustion();
    }
    if (Attribute == GetStaminaAttribute())
    {
        // The modifier has already changed stamina, so the value is written again to bring it
        // under the top reduced by permanent damage.
        SetStaminaClamped(Stamina.GetCurrentValue());
    }
    if (Attribute == GetHybridDamageAttribute())
    {
        ApplyHybridDamage();
    }
    if (Attribute == GetPermanentStaminaDamageAttribute())
    {
        // Capped at 90 percent of the maximum, so with MaxStamina 100 at least 10 points stay
        // usable.
        SetBase(GetPermanentStaminaDamageAttribute(),
                float(std::max(0.0, std::min(double(PermanentStaminaDamage.GetCurrentValue()), 0.9 * double(MaxStamina.GetCurrentValue())))));
    }
    if (Attribute == GetMagicShieldChargesAttribute())
    {
        const UAbilitySystemComponent* AbilitySystem = GetOwningAbilitySystemComponent();
        const UCharDevAttributeSet* CharDev = AbilitySystem ? AbilitySystem->GetSet<UCharDevAttributeSet>() : nullptr;
        // The cap lives in the other attribute set; a character without that set gets no limit on
        // its charges here.
        if (CharDev)
        {
            SetBase(GetMagicShieldChargesAttribute(), std::max(0.0f, std::min(MagicShieldCharges.GetCurrentValue(), CharDev->GetMagicShieldChargeCap())));
        }
    }
}

void UCharacterBaseAttributeSet::ApplyDamage()
{
    SetHealthClamped(Health.GetCurrentValue() - Damage.GetCurrentValue());
    // Without the reset an additive effect would stack onto the old amount: 30 followed by 20
    // would hit for 50 the second time.
    SetBase(GetDamageAttribute(), 0.0f);
}

// Life steal on the attacker's side. It needs blood-type health or a vampire player, and the
// blocking tag overrides both.
void UCharacterBaseAttributeSet::ApplyDealtDamage()
{
    if ((OwnerHasTag(TAG_Stats_HealthType_Blood) || OwnerHasTag(TAG_Player_IsVampire)) && !OwnerHasTag(TAG_Stats_BlockBloodRegeneration))
    {
        // Life steal heals up to the restoration ceiling and never takes health away (a ceiling below the current
        // health leaves it as it is).
        const float Current = Health.GetCurrentValue();
        // With health 60, a ceiling of 80, a multiplier of 0.5 and 50 dealt, the sum is 85 and
        // health ends at 80.
        const float Healed = std::min(BloodHealthDealtDamageToHpMultiplier.GetCurrentValue() * DealtDamage.GetCurrentValue() + Current,
                                      BloodHealthRestoration.GetCurrentValue());
        SetBase(GetHealthAttribute(), std::max(Current, Healed));
    }
    // Cleared even when no healing was allowed, so blocked damage is not saved up for a later
    // heal.
    SetBase(GetDealtDamageAttribute(), 0.0f);
}

// Tells the attacker how much damage this character is taking by applying the configured effect to
// the attacker's ability system. If either component, the config or the effect is absent, the
// damage still applies and only the report is skipped.
void UCharacterBaseAttributeSet::ReportDamageToInstigator(const FGameplayEffectModCallbackData& Data)
{
    UAbilitySystemComponent* Instigator = Data.EffectSpec.GetContext().GetInstigatorAbilitySystemComponent();
    UAbilitySystemComponent* Own = GetOwningAbilitySystemComponent();
    if (!Instigator || !Own)
    {
        return;
    }
    const UStatsConfig* Config = ResolvedStatsConfig();
    const UGameplayEffect* Effect = Config ? VantrelAttributeSets::DefaultOf(Config->DealtDamageEffectClass) : nullptr;
    if (!Effect)
    {
        return;
    }
    FGameplayEffectContextHandle Context = UAbilitySystemGlobals::AllocGameplayEffectContext();
    // The roles are reversed for the report: the damaged character is its instigator and the
    // attacker its target.
    Context.AddInstigator(Own->GetOwnerActor(), Own->GetOwnerActor());
    Context.AddSourceObject(this);
    FGameplayEffectSpec Spec(Effect, Context, 1.0f);
    // This is the full incoming amount, not the health actually lost: a hit of 50 on 20 remaining
    // health reports 50.
    Spec.SetSetByCallerMagnitude(TAG_Combat_Damage_Health, Damage.GetCurrentValue());
    Own->ApplyGameplayEffectSpecToTarget(Spec, Instigator);
}

// Pays an exhaustion cost from one bar, chosen by bExhaustionAffectsHealth. The conversion rate
// counts only for health: at a rate of 0.5, a cost of 40 takes 20 health, while the stamina path
// takes the full 40.
void UCharacterBaseAttributeSet::ApplyExhaustion()
{
    if (bExhaustionAffectsHealth)
    {
        SetHealthClamped(Health.GetCurrentValue() - ExhaustionConversionRate.GetCurrentValue() * Exhaustion.GetCurrentValue());
    }
    else
    {
        SetStaminaClamped(Stamina.GetCurrentValue() - Exhaustion.GetCurrentValue());
    }
    // The rate lasts for one cost, whichever bar paid, so an effect that wants another rate must
    // set it before its Exhaustion amount is processed.
    SetBase(GetExhaustionConversionRateAttribute(), 1.0f);
    SetBase(GetExhaustionAttribute(), 0.0f);
}

void UCharacterBaseAttributeSet::ApplyHybridDamage()
{
    // The full amount comes off health and again off stamina; it is not split. SetHealthClamped
    // applies the same limits again, which leaves the result unchanged.
    SetHealthClamped(std::max(GetMinimumHealth(), std::min(Health.GetCurrentValue() - HybridDamage.GetCurrentValue(), MaxHealth.GetCurrentValue())));
    SetStaminaClamped(Stamina.GetCurrentValue() - HybridDamage.GetCurrentValue());
    SetBase(GetHybridDamageAttribute(), 0.0f);
}

// Adjusts a value before it is stored. The lower bound for health is 0 here; the character's own
// minimum is enforced by SetHealthClamped.
void UCharacterBaseAttributeSet::PreAttributeChange(const FGameplayAttribute& Attribute, float& NewValue)
{
    if (Attribute == GetHealthAttribute())
    {
        NewValue = std::max(0.0f, std::min(MaxHealth.GetCurrentValue(), NewValue));
    }
    else if (Attribute == GetStaminaAttribute())
    {
        NewValue = std::max(0.0f, std::min(MaxStamina.GetCurrentValue(), NewValue));
    }
    else if (Attribute == GetPermanentStaminaDamageAttribute())
    {
        NewValue = float(std::max(0.0, std::min(0.9 * double(MaxStamina.GetCurrentValue()), double(NewValue))));
    }
    else if (Attribute == GetMaxHealthAttribute() || Attribute == GetMaxStaminaAttribute())
    {
        // Maximums are kept whole, with halves going up: 99.5 becomes 100 and 100.4 becomes 100.
        NewValue = std::floor(NewValue + 0.5f);
    }
    else if (Attribute == GetMagicDamageReductionPercentageAttribute())
    {
        NewValue = std::max(0.0f, std::min(1.0f, NewValue));
    }
    else if (Attribute == GetAttackStaminaCostMultiplierAttribute())
    {
        // Never above full cost, and the configured minimum wins: with a minimum of 0.4, 0.2
        // becomes 0.4 and 1.3 becomes 1.
        NewValue = std::max(MinAttackStaminaCostMultiplier.GetCurrentValue(), std::min(1.0f, NewValue));
    }
}

// Handles the consequences of a change that has already been stored. Several branches write other
// attributes, and those writes can call this method again before the outer call ends.
void UCharacterBaseAttributeSet::PostAttributeChange(const FGameplayAttribute& Attribute, float OldValue, float NewValue)
{
    // Death is the crossing of 1, not 0, so health 0.5 counts as dead. Requiring an old value of
    // at least 1 makes further losses below that line trigger nothing.
    if (Attribute == GetHealthAttribute() && OldValue >= 1.0f && NewValue < 1.0f && !OwnerHasTag(TAG_Character_State_Dead))
    {
        if (!AlwaysAppliesDeathEffect())
        {
            if (const APawn* Pawn = Cast<APawn>(GetOuter()); Pawn && UOstraAISubsystem::BP_IsNewAIEnabledForPawn(Pawn))
            {
                // Leaves the whole method, so for these pawns the fatal change neither applies a
                // death effect here nor reaches the logging and ceiling update below.
                return;
            }
        }
        const UStatsConfig* Config = ResolvedStatsConfig();
        UAbilitySystemComponent* AbilitySystem = GetOwningAbilitySystemComponent();
        if (Config && AbilitySystem)
        {
            FGameplayEffectContextHandle Context = UAbilitySystemGlobals::AllocGameplayEffectContext();
            Context.AddSourceObject(this);
            // A character currently targeted by a focus ability gets the pre-death effect in place
            // of the death effect.
            const bool bPreDeath = AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_TargetedByFocusAbility);
            if (const UGameplayEffect* Effect = VantrelAttributeSets::DefaultOf(bPreDeath ? Config->PreDeathEffectClass : Config->DeathEffectClass))
            {
                AbilitySystem->ApplyGameplayEffectToSelf(Effect, 1.0f, Context);
            }
        }
    }
    else if (Attribute == GetMaxHealthAttribute())
    {
        // From a maximum of 0 (a character before its start-up effects) the results are those of an empty bar:
        // health 1 and the ceiling at the new maximum; a division by 0 would put infinity into both.
        const double Old = OldValue;
        // Both results are worked out before either write, since the health write can change
        // BloodHealthRestoration. Going from 200 to 300, health 100 becomes 150 and a ceiling of
        // 120 becomes 180; the ceiling is also held to the new maximum.
        const double Ceiling = Old != 0.0 ? std::min(double(NewValue) * BloodHealthRestoration.GetCurrentValue() / Old, double(NewValue)) : double(NewValue);
        const double Scaled = Old != 0.0 ? double(NewValue) * Health.GetCurrentValue() / Old : 0.0;
        // Health first: its own change moves the ceiling with it, and the rescaled ceiling then has the last word.
        SetBase(GetHealthAttribute(), float(std::max(1.0, Scaled)));
        SetBase(GetBloodHealthRestorationAttribute(), float(std::max(1.0, Ceiling)));
    }
    else if (Attribute == GetMaxStaminaAttribute())
    {
        // Keeps the fill ratio: 40 of 100 becomes 60 of 150. Starting from a maximum of 0, stamina
        // is set to 0.
        const double Scaled = OldValue != 0.0f ? double(NewValue) * Stamina.GetCurrentValue() / double(OldValue) : 0.0;
        SetBase(GetStaminaAttribute(), float(std::max(0.0, Scaled)));
    }

    // A separate test rather than another else, so a health change that has just applied a death
    // effect is still logged and still updates the ceiling.
    if (Attribute == GetHealthAttribute())
    {
        if (UVantrelStatsEditorSettings::ShouldPrintCombatDamageStats() && OldValue != NewValue)
        {
            const float Max = MaxHealth.GetCurrentValue();
            QS_LOG(LogVantrelStats, Log, "Health Change for %s: %f -> %f", GetOuter() ? GetOuter()->GetName().c_str() : "None", OldValue, NewValue);
            QS_LOG(LogVantrelStats, Log, "%f%% -> %f%%", Percent(OldValue, Max), Percent(NewValue, Max));
        }
        // For a vampire player the ceiling does not follow health, so lost health stays
        // recoverable through dealt damage.
        if (OwnerHasTag(TAG_Player_IsVampire))
        {
            return;
        }
        // Blood-type health keeps its ceiling when it drops: from 100 down to 70, the ceiling
        // stays at 100 and life steal can win back 30. With regeneration blocked, or another
        // health type, the ceiling falls to 70 too.
        if (NewValue < BloodHealthRestoration.GetCurrentValue() && OwnerHasTag(TAG_Stats_HealthType_Blood) && !OwnerHasTag(TAG_Stats_BlockBloodRegeneration))
        {
            return;
        }
        SetBase(GetBloodHealthRestorationAttribute(), NewValue);
        return;
    }
    if (Attribute == GetStaminaAttribute())
    {
        if (UVantrelStatsEditorSettings::ShouldPrintStaminaCostStats() && OldValue != NewValue)
        {
            const float Max = MaxStamina.GetCurrentValue();
            QS_LOG(LogVantrelStats, Log, "Stamina change for %s: %f -> %f", GetOuter() ? GetOuter()->GetName().c_str() : "None", OldValue, NewValue);
            QS_LOG(LogVantrelStats, Log, "%f%% -> %f%%", Percent(OldValue, Max), Percent(NewValue, Max));
        }
        return;
    }
    if (Attribute == GetInstantHealPercentAttribute())
    {
        // The value is a fraction of MaxHealth despite the name: 0.25 with a maximum of 200 adds
        // 50 health.
        SetBase(GetHealthAttribute(), NewValue * MaxHealth.GetCurrentValue() + Health.GetCurrentValue());
        // Both numbers are stored directly instead of through SetBase, so clearing the request
        // does not come back here as a further change.
        InstantHealPercent.SetBaseValue(0.0f);
        InstantHealPercent.SetCurrentValue(0.0f);
    }
}
