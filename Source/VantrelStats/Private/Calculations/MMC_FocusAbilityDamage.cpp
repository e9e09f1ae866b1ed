/*
 * Calculates damage for focus abilities based on weapons, magic or vampire powers, and for
 * bleeding. UMMC_FocusAbilityDamage::CalculateBaseMagnitude runs the common path: a subclass gives
 * raw damage, shared multipliers and resistance scale it, AdjustDamage may reshape it, and a boss
 * phase cap limits it outside previews. Magic, vampire and bleeding damage start from
 * GetFocusBaseValue, while the weapon classes start from melee and weapon damage. A target under a
 * stamina shield changes both that starting amount and whether the cap applies.
 */
#include "Calculations/MMC_FocusAbilityDamage.h"
#include "Calculations/MMC_CombatDamage.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "StatsConfig.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "VantrelStatsSettings.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(UMMC_FocusAbilityDamage, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_FocusAbilityCombatDamage, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_FocusAbilitySwordDamage, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_FocusAbilitySwordDamageOverTime, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_FocusAbilitySwordOrClawsDamage, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_FocusAbilityMagicDamage, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_FocusAbilitySpellAdditionalDamage, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_FocusAbilityValueDamage, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_FocusAbilityVampireDamage, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_BleedingDamage, "VantrelStats")

using namespace VantrelStatsCalc;

bool IsTargetStaminaShielded(const FGameplayEffectSpec& Spec)
{
    const UStatsConfig* Config = GetDefault<UVantrelStatsSettings>()->GetStatsConfig();
    // Without a config no target counts as shielded. The answer depends on the tags captured in
    // the spec, so repeated calls within one calculation agree.
    return Config && Config->StaminaShieldEffectTagQuery.Matches(Spec.CapturedTargetTags);
}

UMMC_FocusAbilityDamage::UMMC_FocusAbilityDamage()
{
    CaptureSource({"BaseAbilityDamage"});
    CaptureTarget({"AbilityDamageResistance"});
    CaptureSource({"BaseAbilityDamageMultiplier"});
    CaptureTarget({"MagicShieldStaminaDamagePercent", "MaxStamina"});
    CaptureSource({"MagicShieldStaminaDamagePercentAAModifier"});
    CaptureTarget({"Health", "MaxHealth"});
}

bool UMMC_FocusAbilityDamage::ShouldPrintDebugStats() const { return UVantrelStatsEditorSettings::ShouldPrintCombatDamageStats(); }

float UMMC_FocusAbilityDamage::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    const float Raw = CalculateRawDamage(Spec);
    const float Value = (SetByCaller(Spec, TAG_ActiveFocusAbility_DamageMultiplier) * Raw) *
                        ((1.0f - Tgt(Spec, "AbilityDamageResistance")) * Src(Spec, "BaseAbilityDamageMultiplier"));
    // The adjustment has to come before the cap, so that the cap judges the amount that will
    // really be returned.
    float Result = AdjustDamage(Spec, Value);
    // The mere presence of the magnitude marks a preview; its value is not read, so 0 counts too.
    // A preview shows the uncapped figure.
    if (!Spec.HasSetByCallerMagnitude(TAG_Abilities_PreviewCalculation))
    {
        ApplyBossPhaseCap(Spec, Result);
    }
    // A resistance above 1 must not turn the hit into healing through Damage.
    return std::max(0.0f, Result);
}

float UMMC_FocusAbilityDamage::GetMagicShieldStaminaDamage(const FGameplayEffectSpec& Spec) const
{
    // The single 0.01 turns the percentage into a fraction, and the modifier is a plain factor: 20
    // percent of a MaxStamina of 150 with a modifier of 1 gives 30.
    return Src(Spec, "MagicShieldStaminaDamagePercentAAModifier") * 0.01f * (Tgt(Spec, "MagicShieldStaminaDamagePercent") * Tgt(Spec, "MaxStamina"));
}

float UMMC_FocusAbilityDamage::GetDefaultBaseDamage(const FGameplayEffectSpec& Spec) const { return Src(Spec, "BaseAbilityDamage"); }

// Trims a hit that would take a boss below the floor of its phase. With MaxHealth 1000 in phase 1
// the floor is 660: from Health 700, 200 damage would leave 500, so it becomes 41 and leaves 659.
// The extra 1 lets Health end just under the floor. If Health is already well below it, the max
// turns the damage into 0.
void UMMC_FocusAbilityDamage::ApplyBossPhaseCap(const FGameplayEffectSpec& Spec, float& Damage) const
{
    // Phase 3 has no floor. For a shielded target GetFocusBaseValue works from MaxStamina, and
    // such an amount cannot be compared with Health.
    if (!TargetCarries(Spec, TAG_Stats_IsBoss) || IsTargetStaminaShielded(Spec) || TargetCarries(Spec, TAG_Boss_State_Phase_3))
    {
        return;
    }
    const float MaxHealth = Tgt(Spec, "MaxHealth");
    float Cap = 0.0f;
    // Later phases are tested first, so a target carrying several of these tags gets the lowest
    // floor. With none of them Cap stays 0, and only damage beyond Health is trimmed, to Health +
    // 1.
    if (TargetCarries(Spec, TAG_Boss_State_Phase_2))
    {
        Cap = MaxHealth * 0.33f;
    }
    else if (TargetCarries(Spec, TAG_Boss_State_Phase_1))
    {
        Cap = MaxHealth * 0.66f;
    }
    else if (TargetCarries(Spec, TAG_Boss_State_HpCap90))
    {
        Cap = MaxHealth * 0.9f;
    }
    const float Health = Tgt(Spec, "Health");
    if (Health - Damage < Cap)
    {
        Damage = std::max(0.0f, Health - Cap + 1.0f);
    }
}

float UMMC_FocusAbilityDamage::GetFocusBaseValue(const FGameplayEffectSpec& Spec) const
{
    // Tested first, so values set by the caller are ignored while the target is shielded.
    if (IsTargetStaminaShielded(Spec))
    {
        return GetMagicShieldStaminaDamage(Spec);
    }
    // One of the two magnitudes is enough to choose the product. A value of 0 set by the caller is
    // used as it is and does not fall back to the default.
    if (Spec.HasSetByCallerMagnitude(TAG_ActiveFocusAbility_EffectValue) || Spec.HasSetByCallerMagnitude(TAG_OstraAI_Parameter_Damage))
    {
        return SetByCaller(Spec, TAG_ActiveFocusAbility_EffectValue) * SetByCaller(Spec, TAG_OstraAI_Parameter_Damage);
    }
    return GetDefaultBaseDamage(Spec);
}

UMMC_FocusAbilityCombatDamage::UMMC_FocusAbilityCombatDamage()
{
    CaptureSource({"BaseMeleeDamage", "MeleeDamageMultiplier"});
    CaptureTarget({"PhysicalDamageReductionPercentage"});
    CaptureSource({"DamageAgainstUntouchedMultiplier", "DamageAgainstCorruptedMultiplier", "DamageAgainstAnimalsMultiplier"});
    CaptureTarget({"FinalPhysicalDamageReductionPercentage"});
    CaptureSource({"SpellsChainCounter", "SpellsChainSwordAbilitiesDamageMultiplier", "SpellsChainSwordAbilitiesDamageMultiplierLimit"});
}

float UMMC_FocusAbilityCombatDamage::CalculateRawDamage(const FGameplayEffectSpec& Spec) const
{
    const bool bShielded = IsTargetStaminaShielded(Spec);
    // Against a shield, stamina damage replaces the weapon damage and BaseMeleeDamage is dropped.
    // The multipliers and reductions below still apply.
    const float Base = bShielded ? 0.0f : Src(Spec, "BaseMeleeDamage");
    const float Weapon = bShielded ? GetMagicShieldStaminaDamage(Spec) : GetWeaponDamage(Spec);
    // The limit bounds the whole multiplier: at 0.2 per spell with a limit of 1.5, 2 spells give
    // 1.4 and 4 give 1.5 instead of 1.8.
    const float Chain = std::min(Src(Spec, "SpellsChainSwordAbilitiesDamageMultiplierLimit"),
                                 1.0f + Src(Spec, "SpellsChainCounter") * Src(Spec, "SpellsChainSwordAbilitiesDamageMultiplier"));
    const float Creature = GetCreatureCategoryMultiplier(Spec, Src(Spec, "DamageAgainstUntouchedMultiplier"), Src(Spec, "DamageAgainstCorruptedMultiplier"),
                                                         Src(Spec, "DamageAgainstAnimalsMultiplier"));
    // The multiplier is set by the caller here, whereas the player's melee formula reads it from
    // an attribute and grants it only to the sword.
    const float HealthType = AttackHealthTypeMatchesTarget(Spec) ? SetByCaller(Spec, TAG_Stats_Weapon_DamageAgainstHealthTypeMultiplier) : 1.0f;
    // The two reductions compound instead of adding up, and the limit from the melee settings is
    // not consulted: 0.5 and 0.2 leave 0.5 * 0.8 = 0.4 of the damage. AbilityDamageResistance is
    // applied on top by CalculateBaseMagnitude.
    return (Base + Weapon) * Src(Spec, "MeleeDamageMultiplier") * Chain * Creature * HealthType * (1.0f - Tgt(Spec, "PhysicalDamageReductionPercentage")) *
           (1.0f - Tgt(Spec, "FinalPhysicalDamageReductionPercentage"));
}

UMMC_FocusAbilitySwordDamage::UMMC_FocusAbilitySwordDamage() { CaptureSource({"WeaponDamageMin", "WeaponDamageMax"}); }

float UMMC_FocusAbilitySwordDamage::GetWeaponDamageMin(const FGameplayEffectSpec& Spec) const { return Src(Spec, "WeaponDamageMin"); }

float UMMC_FocusAbilitySwordDamage::GetWeaponDamageMax(const FGameplayEffectSpec& Spec) const { return Src(Spec, "WeaponDamageMax"); }

// Uses the amount set by the caller; no roll between the minimum and maximum getters takes place
// here.
float UMMC_FocusAbilitySwordDamage::GetWeaponDamage(const FGameplayEffectSpec& Spec) const { return SetByCaller(Spec, TAG_ActiveFocusAbility_WeaponDamageValue); }

float UMMC_FocusAbilitySwordDamageOverTime::AdjustDamage(const FGameplayEffectSpec& Spec, float Damage) const { return Damage * Spec.GetPeriod(); }

UMMC_FocusAbilitySwordOrClawsDamage::UMMC_FocusAbilitySwordOrClawsDamage()
{
    CaptureSource({"WeaponDamageMin", "WeaponDamageMax", "BaseClawsDamageMin", "BaseClawsDamageMax"});
}

float UMMC_FocusAbilitySwordOrClawsDamage::GetWeaponDamageMin(const FGameplayEffectSpec& Spec) const
{
    return Src(Spec, AttackHasExact(Spec, TAG_OstraAI_Weapon_Claws) ? "BaseClawsDamageMin" : "WeaponDamageMin");
}

float UMMC_FocusAbilitySwordOrClawsDamage::GetWeaponDamageMax(const FGameplayEffectSpec& Spec) const
{
    return Src(Spec, AttackHasExact(Spec, TAG_OstraAI_Weapon_Claws) ? "BaseClawsDamageMax" : "WeaponDamageMax");
}

float UMMC_FocusAbilitySwordOrClawsDamage::GetWeaponDamage(const FGameplayEffectSpec& Spec) const
{
    // Claws use the top of their range without a roll and ignore the caller's weapon value.
    return AttackHasExact(Spec, TAG_OstraAI_Weapon_Claws) ? Src(Spec, "BaseClawsDamageMax") : SetByCaller(Spec, TAG_ActiveFocusAbility_WeaponDamageValue);
}

UMMC_FocusAbilityMagicDamage::UMMC_FocusAbilityMagicDamage() { CaptureSource({"MagicDamageMultiplier", "SpellCritDamageMultiplier"}); }

float UMMC_FocusAbilityMagicDamage::CalculateRawDamage(const FGameplayEffectSpec& Spec) const
{
    const float Critical = AttackHas(Spec, TAG_Combat_CriticalHit) ? Src(Spec, "SpellCritDamageMultiplier") : 1.0f;
    // The crit and magic multipliers also scale the stamina damage that GetFocusBaseValue returns
    // for a shielded target.
    return Critical * (Src(Spec, "MagicDamageMultiplier") * GetFocusBaseValue(Spec));
}

UMMC_FocusAbilitySpellAdditionalDamage::UMMC_FocusAbilitySpellAdditionalDamage()
{
    CaptureSource({"SpellAdditionalDamageChance", "SpellAdditionalDamageMultiplier", "BaseAbilityDamage"});
}

float UMMC_FocusAbilitySpellAdditionalDamage::CalculateRawDamage(const FGameplayEffectSpec& Spec) const
{
    // The draw has to be below the chance: with 0.25, a draw of 0.24 adds damage and 0.25 does
    // not. Each evaluation draws again, so repeated calls can differ.
    if (RandomUnit() >= Src(Spec, "SpellAdditionalDamageChance"))
    {
        return 0.0f;
    }
    // Reads the attribute directly and not through GetFocusBaseValue, so neither a shield nor the
    // caller's values change this base.
    return Src(Spec, "BaseAbilityDamage") * Src(Spec, "SpellAdditionalDamageMultiplier");
}

UMMC_FocusAbilityVampireDamage::UMMC_FocusAbilityVampireDamage()
{
    CaptureSource({"VampireActiveAbilityDamageMultiplier"});
    CaptureTarget({"VampireActiveAbilityResistance"});
    CaptureSource({"BaseVampireAbilityDamage"});
}

float UMMC_FocusAbilityVampireDamage::CalculateRawDamage(const FGameplayEffectSpec& Spec) const
{
    // This resistance compounds with AbilityDamageResistance, which CalculateBaseMagnitude applies
    // later: 0.5 here and 0.2 there leave 0.4 of the damage.
    return (1.0f - Tgt(Spec, "VampireActiveAbilityResistance")) * (Src(Spec, "VampireActiveAbilityDamageMultiplier") * GetFocusBaseValue(Spec));
}

// Replaces only the last resort of GetFocusBaseValue; a shield or values set by the caller still
// take precedence.
float UMMC_FocusAbilityVampireDamage::GetDefaultBaseDamage(const FGameplayEffectSpec& Spec) const { return Src(Spec, "BaseVampireAbilityDamage"); }

UMMC_BleedingDamage::UMMC_BleedingDamage() { CaptureSource({"BleedingDamageMultiplier"}); }

float UMMC_BleedingDamage::CalculateRawDamage(const FGameplayEffectSpec& Spec) const { return GetFocusBaseValue(Spec) * Src(Spec, "BleedingDamageMultiplier"); }
