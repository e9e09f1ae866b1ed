/*
 * Computes single float magnitudes for gameplay effects, such as consumable and crafting bonuses,
 * blood amounts, bonuses that grow with counters, and on/off gates. Each constructor names the
 * attributes to capture, and CalculateBaseMagnitude reads them back by the same string, through
 * Tgt for the target or Src for the source. A name or side changed in one place must therefore
 * change in the other. The calculations keep no state between calls. The health-percentage one at
 * the end also asks the instigator's ability system for tags and a blood pool, so it has to cope
 * with a missing instigator.
 */
#include "Calculations/MMC_BuffValues.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Object/ClassRegistration.h"
#include "VantrelAbilityTags.h"
#include "VantrelPlayerTags.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(UMMC_ConsumablesEffects, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_ConsumablesHealthPercentageRestore, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_ConsumablesFoodHealthPercentageRestore, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_ConsumablesHealthRestore, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_ConsumablesStaminaRestore, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_ConsumablesAdditionalHealthRestore, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_ConsumableBuffsDuration, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_CraftingBuffsDuration, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_CraftingBuffsEffects, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_ClawsPoisonDamagePerSecond, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_MedicalServicesDuration, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_MedicalServicesEffects, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_HexedEnemiesCountBased, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_AstralCommunionBasedValue, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_NecrospeakBasedValue, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_BloodRevive, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_MutationBloodMultiplier, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_MutationOverDrinkCharging, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_OverdrinkDepletion, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_ClawsCritChanceGain, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_ClawsDamageMultiplierPerKillOrSegment, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_FocusChargeAddToMultiplierHealthBased, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_AACurrentHealthPercentageBased, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_One, "VantrelStats")

using namespace VantrelStatsCalc;

UMMC_ConsumablesEffects::UMMC_ConsumablesEffects() { CaptureTarget({"HumanConsumableEffectMultiplier"}); }

float UMMC_ConsumablesEffects::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const { return Tgt(Spec, "HumanConsumableEffectMultiplier"); }

UMMC_ConsumablesHealthPercentageRestore::UMMC_ConsumablesHealthPercentageRestore() { CaptureTarget({"HealthHumanConsumableRegenMultiplier"}); }

float UMMC_ConsumablesHealthPercentageRestore::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // Adds the bonuses of two multipliers instead of compounding them. Both are centred on 1, so
    // one 1 is taken off the sum: 1.5 and 1.2 give 1.7, where a product would give 1.8. With both
    // at 1 the result is 1.
    return Tgt(Spec, "HealthHumanConsumableRegenMultiplier") + Tgt(Spec, "HumanConsumableEffectMultiplier") - 1.0f;
}

// Lists only the food multiplier. Base class constructors run first, so the capture made by
// UMMC_ConsumablesHealthPercentageRestore is already in place.
UMMC_ConsumablesFoodHealthPercentageRestore::UMMC_ConsumablesFoodHealthPercentageRestore() { CaptureTarget({"HumanConsumableFoodEffectMultiplier"}); }

float UMMC_ConsumablesFoodHealthPercentageRestore::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // The qualified call runs the parent's sum without virtual dispatch; an unqualified call would
    // come back to this method and recurse without end. Food then scales the sum as a whole: a
    // parent result of 1.7 with a food multiplier of 1.1 gives 1.87.
    return UMMC_ConsumablesHealthPercentageRestore::CalculateBaseMagnitude(Spec) * Tgt(Spec, "HumanConsumableFoodEffectMultiplier");
}

UMMC_ConsumablesHealthRestore::UMMC_ConsumablesHealthRestore() { CaptureTarget({"HealthHumanConsumableRegenMultiplier"}); }

float UMMC_ConsumablesHealthRestore::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // Same additive rule as the percentage version: 1.3 and 1.1 give 1.4. A change to how these
    // bonuses stack has to be made in the percentage, health and stamina versions alike.
    return Tgt(Spec, "HumanConsumableEffectMultiplier") + Tgt(Spec, "HealthHumanConsumableRegenMultiplier") - 1.0f;
}

UMMC_ConsumablesStaminaRestore::UMMC_ConsumablesStaminaRestore() { CaptureTarget({"StaminaHumanConsumableRegenMultiplier"}); }

float UMMC_ConsumablesStaminaRestore::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // Penalties add up in the same way as bonuses: 0.8 and 0.7 give 0.5. There is no floor, so two
    // multipliers that sum to less than 1 give a negative magnitude.
    return Tgt(Spec, "HumanConsumableEffectMultiplier") + Tgt(Spec, "StaminaHumanConsumableRegenMultiplier") - 1.0f;
}

UMMC_ConsumablesAdditionalHealthRestore::UMMC_ConsumablesAdditionalHealthRestore() { CaptureTarget({"HumanConsumableAdditionalHealthRestorePercentage", "MaxHealth"}); }

float UMMC_ConsumablesAdditionalHealthRestore::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // Yields an absolute amount of health, not a multiplier. The percentage attribute is used as a
    // fraction: 0.05 with a MaxHealth of 400 gives 20, while a stored 5 would give 2000.
    return Tgt(Spec, "MaxHealth") * Tgt(Spec, "HumanConsumableAdditionalHealthRestorePercentage");
}

UMMC_ConsumableBuffsDuration::UMMC_ConsumableBuffsDuration() { CaptureTarget({"ConsumableBuffsDurationMultiplier"}); }
float UMMC_ConsumableBuffsDuration::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const { return Tgt(Spec, "ConsumableBuffsDurationMultiplier"); }

UMMC_CraftingBuffsDuration::UMMC_CraftingBuffsDuration() { CaptureTarget({"CraftingBuffsDurationMultiplier"}); }
float UMMC_CraftingBuffsDuration::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const { return Tgt(Spec, "CraftingBuffsDurationMultiplier"); }

UMMC_CraftingBuffsEffects::UMMC_CraftingBuffsEffects() { CaptureTarget({"CraftingBuffsEffectsMultiplier"}); }
float UMMC_CraftingBuffsEffects::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const { return Tgt(Spec, "CraftingBuffsEffectsMultiplier"); }

UMMC_ClawsPoisonDamagePerSecond::UMMC_ClawsPoisonDamagePerSecond() { CaptureSource({"BaseAbilityDamage"}); }
float UMMC_ClawsPoisonDamagePerSecond::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // Mixes both sides of the effect: the damage belongs to the source, the crafting multiplier to
    // the target. 40 damage with a multiplier of 1.25 gives 50. No period is applied, so the tick
    // length does not change the result.
    return Tgt(Spec, "CraftingBuffsEffectsMultiplier") * Src(Spec, "BaseAbilityDamage");
}

UMMC_MedicalServicesDuration::UMMC_MedicalServicesDuration() { CaptureTarget({"HumanMedicalServicesTimeSegmentDurationMultiplier"}); }
float UMMC_MedicalServicesDuration::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    return Tgt(Spec, "HumanMedicalServicesTimeSegmentDurationMultiplier");
}

UMMC_MedicalServicesEffects::UMMC_MedicalServicesEffects() { CaptureTarget({"HumanMedicalServicesEffectMultiplier"}); }
float UMMC_MedicalServicesEffects::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const { return Tgt(Spec, "HumanMedicalServicesEffectMultiplier"); }

UMMC_HexedEnemiesCountBased::UMMC_HexedEnemiesCountBased() { CaptureSource({"TargetsUnderSpellCounter"}); }
// The count itself is the magnitude, without scaling or a cap, so a counter of 3 gives 3. It is
// read from the source here, whereas UMMC_CombatDamage reads the same attribute from the target.
float UMMC_HexedEnemiesCountBased::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const { return Src(Spec, "TargetsUnderSpellCounter"); }

UMMC_AstralCommunionBasedValue::UMMC_AstralCommunionBasedValue() { CaptureSource({"AstralCommunionPlacesVisited", "AstralCommunionBuffMultiplier"}); }
float UMMC_AstralCommunionBasedValue::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // Grows linearly with no upper limit: 4 places at 0.02 each give 0.08. No 1 is added, so this
    // is a bonus that starts at 0 and not a factor that starts at 1.
    return Src(Spec, "AstralCommunionBuffMultiplier") * Src(Spec, "AstralCommunionPlacesVisited");
}

UMMC_NecrospeakBasedValue::UMMC_NecrospeakBasedValue() { CaptureSource({"NecrospeakPerformedCount", "NecrospeakBuffMultiplier"}); }
float UMMC_NecrospeakBasedValue::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // Same linear rule as for the visited places. A count of 0 gives 0, so using the result
    // directly as a factor would cancel the value it scales.
    return Src(Spec, "NecrospeakBuffMultiplier") * Src(Spec, "NecrospeakPerformedCount");
}

UMMC_BloodRevive::UMMC_BloodRevive() { CaptureTarget({"BloodPerSegment", "BloodReviveHealSegments"}); }
// Converts segments into blood units: 2 segments of 50 give 100. The result is not limited to the
// room left in the pool.
float UMMC_BloodRevive::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const { return Tgt(Spec, "BloodReviveHealSegments") * Tgt(Spec, "BloodPerSegment"); }

UMMC_MutationBloodMultiplier::UMMC_MutationBloodMultiplier() { CaptureTarget({"MutationLevel", "MutationLevelBloodMultiplier"}); }
float UMMC_MutationBloodMultiplier::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // The added 1 makes level 0 neutral, so the attribute holds a bonus per level and not a full
    // factor: 0.1 at level 3 gives 1.3.
    return Tgt(Spec, "MutationLevelBloodMultiplier") * Tgt(Spec, "MutationLevel") + 1.0f;
}

UMMC_MutationOverDrinkCharging::UMMC_MutationOverDrinkCharging() { CaptureTarget({"Blood", "BloodSegmentCount", "BloodPerSegment"}); }

UMMC_OverdrinkDepletion::UMMC_OverdrinkDepletion() { CaptureTarget({"Blood", "BloodPerSegment", "BloodSegmentCount"}); }
float UMMC_OverdrinkDepletion::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    const float PerSegment = Tgt(Spec, "BloodPerSegment");
    // Blood above the combined size of the segments counts as overdrink. The comparison is strict:
    // with 3 segments of 100, Blood at 301 gives 100 and Blood at exactly 300 gives 0. The
    // magnitude is a full segment however small the excess is.
    return Tgt(Spec, "Blood") > Tgt(Spec, "BloodSegmentCount") * PerSegment ? PerSegment : 0.0f;
}

UMMC_ClawsCritChanceGain::UMMC_ClawsCritChanceGain()
{
    CaptureSource({"ClawsConsecutiveHitCountCritChanceGain", "ClawsConsecutiveHitCountCritChanceGainLimit", "HitCounter"});
}
float UMMC_ClawsCritChanceGain::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // The limit caps the total gain and not the number of hits: at 0.05 per hit with a limit of
    // 0.2, 3 hits give 0.15 and 6 hits give 0.2 instead of 0.3.
    return std::min(Src(Spec, "ClawsConsecutiveHitCountCritChanceGainLimit"), Src(Spec, "ClawsConsecutiveHitCountCritChanceGain") * Src(Spec, "HitCounter"));
}

UMMC_ClawsDamageMultiplierPerKillOrSegment::UMMC_ClawsDamageMultiplierPerKillOrSegment()
{
    CaptureSource({"CombatKills", "CombatBossSegmentsDepleted", "KillOrBossBarDepletionClawsDamageMultiplier"});
}
float UMMC_ClawsDamageMultiplierPerKillOrSegment::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // Kills and depleted boss segments weigh the same, so they are summed before scaling: 3 kills
    // and 2 segments at 0.1 give 0.5. With neither, the result is 0.
    return Src(Spec, "KillOrBossBarDepletionClawsDamageMultiplier") * (Src(Spec, "CombatBossSegmentsDepleted") + Src(Spec, "CombatKills"));
}

UMMC_FocusChargeAddToMultiplierHealthBased::UMMC_FocusChargeAddToMultiplierHealthBased() { CaptureTarget({"Health", "MaxHealth", "PermanentDamage"}); }
float UMMC_FocusChargeAddToMultiplierHealthBased::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // A yes-or-no gate expressed as 1 or 0. PermanentDamage lowers the ceiling that counts as full
    // health: with MaxHealth 100 and PermanentDamage 30, a Health of 70 already passes.
    return Tgt(Spec, "Health") >= Tgt(Spec, "MaxHealth") - Tgt(Spec, "PermanentDamage") ? 1.0f : 0.0f;
}

UMMC_AACurrentHealthPercentageBased::UMMC_AACurrentHealthPercentageBased() { CaptureTarget({"Blood", "Health", "MaxHealth"}); }
float UMMC_AACurrentHealthPercentageBased::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    const UAbilitySystemComponent* Instigator = GetInstigatorAbilitySystem(Spec);
    // The vampire tag and the pool size both come from the instigator, so without one there is no
    // way to choose a branch.
    if (!Instigator)
    {
        return 0.0f;
    }
    float Fraction = 0.0f;
    if (Instigator->HasMatchingGameplayTag(TAG_Player_IsVampire))
    {
        // The tag alone is not enough: BloodPool is called only once the vampire attribute set is
        // known to be there.
        if (!HasVampireSet(Instigator))
        {
            return 0.0f;
        }
        // An empty pool has no fraction: 0 rather than infinity or NaN.
        const float Pool = BloodPool(Instigator);
        // Blood is the target's captured value while the pool belongs to the instigator, so this
        // is one character's fill level only when both are the same.
        Fraction = Pool > 0.0f ? Tgt(Spec, "Blood") / Pool : 0.0f;
    }
    else
    {
        // Measured against the whole MaxHealth; PermanentDamage is not taken off as it is in the
        // full-health gate above.
        const float MaxHealth = Tgt(Spec, "MaxHealth");
        Fraction = MaxHealth > 0.0f ? Tgt(Spec, "Health") / MaxHealth : 0.0f;
    }
    // The caller's value applies only near the top: with a value of 1.5, a fraction of 0.98 gives
    // 1.47, while 0.96 is returned as it is. The result therefore jumps at the threshold.
    return static_cast<double>(Fraction) >= 0.97 ? Fraction * SetByCaller(Spec, TAG_ActiveFocusAbility_EffectValue) : Fraction;
}
