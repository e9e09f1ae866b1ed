/*
 * Computes stamina costs for attacks, dodges, blocks and sprints, along with stamina damage from
 * parries and magic shields and a vampire ability multiplier. The cost classes start from
 * GetBaseStaminaCost, let GetScaledBaseStaminaCost apply the general multiplier of the target, and
 * then add their own factors. Sprint costs are configured per second in the settings and become an
 * amount per tick through the spec's period.
 */
#include "Calculations/MMC_StaminaCost.h"
#include "Calculations/MMC_CombatDamage.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelStatsSettings.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(UMMC_StaminaCost, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_AttackStaminaCost, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_DodgeStaminaCost, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_OmniblockStaminaDamage, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_SprintStaminaCost, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_VampireSprintStaminaCost, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_ArcaneBoostSprintStaminaCost, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_ParryStaminaDamage, "VantrelStats")
QS_IMPLEMENT_CLASS(UUMMC_MagicShieldStaminaDamage, "VantrelStats")
QS_IMPLEMENT_ABSTRACT_CLASS(UMMC_VampireAbilityCost, "VantrelStats")

using namespace VantrelStatsCalc;

UMMC_StaminaCost::UMMC_StaminaCost() { CaptureTarget({"StaminaCostMultiplier"}); }

bool UMMC_StaminaCost::ShouldPrintDebugStats() const { return UVantrelStatsEditorSettings::ShouldPrintStaminaCostStats(); }

// GetBaseStaminaCost supplies the unscaled cost. Callers must not apply StaminaCostMultiplier
// again, since it is already included here.
float UMMC_StaminaCost::GetScaledBaseStaminaCost(const FGameplayEffectSpec& Spec) const { return GetBaseStaminaCost(Spec) * Tgt(Spec, "StaminaCostMultiplier"); }

float UMMC_StaminaCost::SetByCallerCost(const FGameplayEffectSpec& Spec)
{
    // Each magnitude that is not set counts as 1, so with neither set the cost is 1, not 0. A
    // negative product is raised to 0 and cannot refund stamina.
    return std::max(0.0f, SetByCaller(Spec, TAG_OstraAI_Parameter_StaminaCost) * SetByCaller(Spec, TAG_Combat_Damage_Stamina));
}

UMMC_AttackStaminaCost::UMMC_AttackStaminaCost()
{
    CaptureTarget({"AttackStaminaCostMultiplier", "SwordAttackStaminaCostReductionPercentage", "ClawsAttackStaminaCostReductionPercentage",
                   "UnarmedAttackStaminaCostReductionPercentage", "HitCounter", "SwordConsecutiveHitCountStaminaMultiplier",
                   "SwordConsecutiveHitCountStaminaMultiplierLimit"});
    CaptureSource({"NewManualAttackDirectionStaminaCostMultiplier"});
}

float UMMC_AttackStaminaCost::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // The clamp lets this multiplier only discount an attack: 1.5 counts as 1, and a negative
    // value makes the attack free.
    const float Scaled = GetScaledBaseStaminaCost(Spec) * std::clamp(Tgt(Spec, "AttackStaminaCostMultiplier"), 0.0f, 1.0f);
    // Also enables the consecutive hit factor below, which other weapons do not get. After 3 hits
    // at -0.1 the factor would be 0.7, but a limit of 0.8 holds it at 0.8.
    const bool bSword = AttackHas(Spec, TAG_OstraAI_Weapon_Sword);
    // Stays 0, meaning no discount, when the attack has none of the three weapon tags. The first
    // match in the order sword, claws, fists decides.
    float WeaponReduction = 0.0f;
    if (bSword)
    {
        WeaponReduction = Tgt(Spec, "SwordAttackStaminaCostReductionPercentage");
    }
    else if (AttackHas(Spec, TAG_OstraAI_Weapon_Claws))
    {
        WeaponReduction = Tgt(Spec, "ClawsAttackStaminaCostReductionPercentage");
    }
    else if (AttackHas(Spec, TAG_OstraAI_Weapon_Fists))
    {
        WeaponReduction = Tgt(Spec, "UnarmedAttackStaminaCostReductionPercentage");
    }
    // The limit is a floor here: consecutive sword hits get cheaper, but not below it.
    const float Consecutive = bSword ? std::max(1.0f + Tgt(Spec, "HitCounter") * Tgt(Spec, "SwordConsecutiveHitCountStaminaMultiplier"),
                                                Tgt(Spec, "SwordConsecutiveHitCountStaminaMultiplierLimit"))
                                     : 1.0f;
    // This factor comes from the source, unlike the others, and applies only when the attack is
    // tagged with a new manual direction. The clamp again allows a discount but no surcharge.
    const float Manual =
        AttackHas(Spec, TAG_Combat_AttackNewManualDirection) ? std::clamp(Src(Spec, "NewManualAttackDirectionStaminaCostMultiplier"), 0.0f, 1.0f) : 1.0f;
    // A scaled cost of 20, a reduction of 0.25, a consecutive factor of 0.8 and a manual factor of
    // 0.5 give 0.5 * (0.75 * 20 * 0.8) = 6. Clamping the reduction to 1 keeps the cost from going
    // negative.
    return Manual * ((1.0f - std::clamp(WeaponReduction, 0.0f, 1.0f)) * Scaled * Consecutive);
}

UMMC_DodgeStaminaCost::UMMC_DodgeStaminaCost() { CaptureTarget({"DodgeStaminaCostMultiplier"}); }

float UMMC_DodgeStaminaCost::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    return GetScaledBaseStaminaCost(Spec) * std::clamp(Tgt(Spec, "DodgeStaminaCostMultiplier"), 0.0f, 1.0f);
}

UMMC_OmniblockStaminaDamage::UMMC_OmniblockStaminaDamage() { CaptureTarget({"OmniblockStaminaCostMultiplier"}); }

float UMMC_OmniblockStaminaDamage::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // There is no upper bound here, unlike for dodges, so a multiplier of 1.5 raises a cost of 20
    // to 30.
    return GetScaledBaseStaminaCost(Spec) * std::max(Tgt(Spec, "OmniblockStaminaCostMultiplier"), 0.0f);
}

UMMC_SprintStaminaCost::UMMC_SprintStaminaCost() { CaptureTarget({"SprintStaminaCostMultiplier"}); }

float UMMC_SprintStaminaCost::GetBaseStaminaCost(const FGameplayEffectSpec& Spec) const
{
    const UVantrelStatsSettings* Settings = GetDefault<UVantrelStatsSettings>();
    // The combat tag is read from the target's tags in the spec. Both settings are rates per
    // second, so the caller still has to apply the period.
    return TargetCarries(Spec, TAG_Character_IsInCombat) ? Settings->CombatSprintBaseCostPerSecond : Settings->SprintBaseCostPerSecond;
}

float UMMC_SprintStaminaCost::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // A base of 8 per second with both multipliers at 1 and a period of 0.25 costs 2 per tick.
    return Tgt(Spec, "SprintStaminaCostMultiplier") * GetScaledBaseStaminaCost(Spec) * Spec.GetPeriod();
}

UMMC_VampireSprintStaminaCost::UMMC_VampireSprintStaminaCost() { CaptureTarget({"WolfBoostStaminaCostMultiplier"}); }

// Uses the same setting as the arcane boost sprint, so changing it shifts both costs.
float UMMC_VampireSprintStaminaCost::GetBaseStaminaCost(const FGameplayEffectSpec&) const { return GetDefault<UVantrelStatsSettings>()->AstralBoostBaseCostPerSecond; }

float UMMC_VampireSprintStaminaCost::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    return Tgt(Spec, "WolfBoostStaminaCostMultiplier") * GetScaledBaseStaminaCost(Spec) * Spec.GetPeriod();
}

UMMC_ArcaneBoostSprintStaminaCost::UMMC_ArcaneBoostSprintStaminaCost() { CaptureTarget({"ArcaneBoostStaminaCostMultiplier"}); }

float UMMC_ArcaneBoostSprintStaminaCost::GetBaseStaminaCost(const FGameplayEffectSpec&) const { return GetDefault<UVantrelStatsSettings>()->AstralBoostBaseCostPerSecond; }

float UMMC_ArcaneBoostSprintStaminaCost::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    const AActor* Instigator = GetInstigator(Spec);
    // The instigator's own time dilation scales the cost: at 0.5 each tick costs half as much.
    // Without a valid instigator the factor is neutral.
    const float Dilation = Instigator ? Instigator->CustomTimeDilation : 1.0f;
    return Tgt(Spec, "ArcaneBoostStaminaCostMultiplier") * Spec.GetPeriod() * (GetScaledBaseStaminaCost(Spec) * Dilation);
}

UMMC_ParryStaminaDamage::UMMC_ParryStaminaDamage() { CaptureSource({"ParryStaminaDamageMultiplier"}); }

bool UMMC_ParryStaminaDamage::ShouldPrintDebugStats() const { return UVantrelStatsEditorSettings::ShouldPrintStaminaCostStats(); }

float UMMC_ParryStaminaDamage::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const { return Src(Spec, "ParryStaminaDamageMultiplier"); }

UUMMC_MagicShieldStaminaDamage::UUMMC_MagicShieldStaminaDamage()
{
    CaptureTarget({"MaxStamina", "MagicShieldStaminaDamagePercent"});
    // The crit multipliers belong to the source, while the stamina values and the crit resistance
    // belong to the target. Src and Tgt have to be used on the matching side when reading them.
    CaptureSource({"ClawsCritDamageMultiplier", "UnarmedCritDamageMultiplier", "SwordCritDamageMultiplier"});
    CaptureTarget({"CriticalHitResistanceMultiplier"});
    CaptureSource({"CritRiposteDamageMultiplier"});
}

float UUMMC_MagicShieldStaminaDamage::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // The share is given in percent: 15 with a maximum stamina of 200 gives 30.
    const float Shield = Tgt(Spec, "MagicShieldStaminaDamagePercent") * Tgt(Spec, "MaxStamina") * 0.01f;
    if (!AttackHas(Spec, TAG_Combat_CriticalHit))
    {
        return Shield;
    }
    // The first five arguments are all floats, so swapping two of them would compile without
    // complaint. The attack's tags go along as the last argument.
    return GetCritDamageMultiplier(Src(Spec, "ClawsCritDamageMultiplier"), Src(Spec, "UnarmedCritDamageMultiplier"), Src(Spec, "SwordCritDamageMultiplier"),
                                   Src(Spec, "CritRiposteDamageMultiplier"), Tgt(Spec, "CriticalHitResistanceMultiplier"), Spec.DynamicAssetTags) *
           Shield;
}

UMMC_VampireAbilityCost::UMMC_VampireAbilityCost() { CaptureSource({"VampireAbilityCostMultiplier"}); }

// A negative multiplier becomes 0, so using an ability cannot pay resources back.
float UMMC_VampireAbilityCost::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const { return std::max(0.0f, Src(Spec, "VampireAbilityCostMultiplier")); }
