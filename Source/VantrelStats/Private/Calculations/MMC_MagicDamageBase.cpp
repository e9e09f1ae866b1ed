/*
 * Computes the magnitudes of magic damage, of the multipliers driven by spell counters, and of
 * reflected damage. Constructors register attributes by name, and the calculations later read them
 * from the spec through Src and Tgt, so a name that is read must also have been captured. The
 * direct and periodic damage classes share MagicDamage, and the periodic ones then scale its
 * result by the period of the effect definition.
 */
#include "Calculations/MMC_MagicDamageBase.h"
#include "Abilities/GameplayEffect.h"
#include "Calculations/MMC_FocusAbilityDamage.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "VantrelCombatTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelStatsSettings.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UMMC_MagicDamageBase, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_MagicDamage, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_MagicDamageOverTime, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_MagicDamageOverTime_CantKill, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_MagicDamageOverTimePlayer, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_MagicDamageMultiplierPerSpell, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_MagicDamageMultiplierPerSpellCasted, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_ActiveSpellToughnessMultiplier, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_ReflectDamage, "VantrelStats")

using namespace VantrelStatsCalc;

UMMC_MagicDamageBase::UMMC_MagicDamageBase()
{
    CaptureSource({"Level", "MagicDamageMultiplier", "BaseMagicDamage"});
    CaptureTarget({"Level", "MagicDamageReductionPercentage"});
}

bool UMMC_MagicDamageBase::ShouldPrintDebugStats() const { return UVantrelStatsEditorSettings::ShouldPrintCombatDamageStats(); }

float UMMC_MagicDamageBase::GetBaseMagicDamage(const FGameplayEffectSpec& Spec) const { return Src(Spec, "BaseMagicDamage"); }

float UMMC_MagicDamageBase::GetMagicDamageReduction(const FGameplayEffectSpec& Spec) const { return Tgt(Spec, "MagicDamageReductionPercentage"); }

// Multiplies every factor and floors the product at 0. With base 50, caller values 2 and 1, curve
// 1, multiplier 1.2 and reduction 0.25 the result is 0.75 * 1.2 * 100 = 90.
float UMMC_MagicDamageBase::MagicDamage(const FGameplayEffectSpec& Spec) const
{
    const float Base = GetBaseMagicDamage(Spec);
    // SetByCaller yields 1 for a magnitude that was not set, so an effect may supply either value,
    // both or neither without zeroing the damage.
    const float Sbc = SetByCaller(Spec, TAG_OstraAI_Parameter_Damage) * SetByCaller(Spec, TAG_Combat_Damage_Health);
    const float Curve = LevelDifferenceMultiplier(Src(Spec, "Level"), Tgt(Spec, "Level"));
    // A reduction above 1 deals nothing: it must not heal through Damage. A negative one still raises the damage.
    return std::max(0.0f, (1.0f - GetMagicDamageReduction(Spec)) * Src(Spec, "MagicDamageMultiplier") * (Curve * Base * Sbc));
}

float UMMC_MagicDamageBase::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const { return MagicDamage(Spec); }

// Reads the period from the effect definition, not from the spec. A spec without a definition
// gives 0, which makes the periodic damage 0 too.
float UMMC_MagicDamageBase::DefinitionPeriod(const FGameplayEffectSpec& Spec) { return Spec.Def ? Spec.Def->Period.GetValue() : 0.0f; }

// Adds only the two extra attributes; MagicDamageReductionPercentage is captured by the base
// constructor.
UMMC_MagicDamage::UMMC_MagicDamage() { CaptureTarget({"SpellFocusAbilitiesPreparedLimit", "MagicDamageReductionPerSigilLevel"}); }

float UMMC_MagicDamage::GetMagicDamageReduction(const FGameplayEffectSpec& Spec) const
{
    return Tgt(Spec, "MagicDamageReductionPercentage") - Tgt(Spec, "SpellFocusAbilitiesPreparedLimit") * Tgt(Spec, "MagicDamageReductionPerSigilLevel");
}

// Treats MagicDamage as a rate per second: 10 with a period of 0.5 deals 5 per tick.
float UMMC_MagicDamageOverTime::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const { return MagicDamage(Spec) * DefinitionPeriod(Spec); }

UMMC_MagicDamageOverTime_CantKill::UMMC_MagicDamageOverTime_CantKill() { CaptureTarget({"Health", "Blood"}); }

float UMMC_MagicDamageOverTime_CantKill::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    const float Damage = UMMC_MagicDamageOverTime::CalculateBaseMagnitude(Spec);
    // A vampire target is measured by Blood instead of Health, hence both are captured.
    const float Pool = TargetCarries(Spec, TAG_Player_IsVampire) ? Tgt(Spec, "Blood") : Tgt(Spec, "Health");
    // A tick that would leave less than 1 is dropped whole, not shortened. From a pool of 10,
    // damage 9 is dealt, but damage 9.5 becomes 0.
    return Pool - Damage >= 1.0f ? Damage : 0.0f;
}

float UMMC_MagicDamageOverTimePlayer::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const { return MagicDamage(Spec) * DefinitionPeriod(Spec); }

UMMC_MagicDamageMultiplierPerSpell::UMMC_MagicDamageMultiplierPerSpell()
{
    CaptureSource({"MagicDamageMultiplierPerTargetUnderSpell", "TargetsUnderSpellCounter"});
}

float UMMC_MagicDamageMultiplierPerSpell::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    return Src(Spec, "TargetsUnderSpellCounter") * Src(Spec, "MagicDamageMultiplierPerTargetUnderSpell");
}

UMMC_MagicDamageMultiplierPerSpellCasted::UMMC_MagicDamageMultiplierPerSpellCasted()
{
    CaptureSource({"MagicDamageMultiplierPerSpellCasted", "MagicDamageMultiplierPerSpellCastedLimit", "SpellsChainCounter"});
}

float UMMC_MagicDamageMultiplierPerSpellCasted::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // The limit caps the product: a chain of 4 at 0.1 each gives 0.4, which a limit of 0.3 cuts to
    // 0.3.
    return std::min(Src(Spec, "SpellsChainCounter") * Src(Spec, "MagicDamageMultiplierPerSpellCasted"), Src(Spec, "MagicDamageMultiplierPerSpellCastedLimit"));
}

UMMC_ActiveSpellToughnessMultiplier::UMMC_ActiveSpellToughnessMultiplier() { CaptureTarget({"TargetsUnderSpellCounter", "ActiveSpellToughnessMultiplier"}); }

float UMMC_ActiveSpellToughnessMultiplier::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // 1 is the neutral multiplier while the counter is below 1.
    return Tgt(Spec, "TargetsUnderSpellCounter") >= 1.0f ? Tgt(Spec, "ActiveSpellToughnessMultiplier") : 1.0f;
}

UMMC_ReflectDamage::UMMC_ReflectDamage()
{
    CaptureTarget({"MaxStamina", "MagicShieldStaminaDamagePercent", "ParriedDamageReflectedMultiplier", "BlockedDamageReflectedMultiplier",
                   "FinalPhysicalDamageReductionPercentage", "AbilityDamageResistance"});
    CaptureSource({"AttackDamageReflectionMultiplier"});
}

float UMMC_ReflectDamage::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    float Reflect = Src(Spec, "AttackDamageReflectionMultiplier");
    // Parry is tested before block, so it wins if the attack carries both tags. The match is
    // exact: child tags leave the source's multiplier in place.
    if (AttackHasExact(Spec, TAG_Animation_Parry))
    {
        Reflect = Tgt(Spec, "ParriedDamageReflectedMultiplier");
    }
    else if (AttackHasExact(Spec, TAG_Animation_Block))
    {
        Reflect = Tgt(Spec, "BlockedDamageReflectedMultiplier");
    }
    // The two reductions stack by multiplication: 0.2 and 0.5 let 0.8 * 0.5 = 0.4 through.
    const float Reductions = (1.0f - Tgt(Spec, "FinalPhysicalDamageReductionPercentage")) * (1.0f - Tgt(Spec, "AbilityDamageResistance"));
    if (IsTargetStaminaShielded(Spec))
    {
        // A shielded target reflects a share of its maximum stamina, not the incoming damage: 200
        // stamina at 10 percent gives 20 before the reductions and the multiplier.
        return (Tgt(Spec, "MaxStamina") * 0.01f * Tgt(Spec, "MagicShieldStaminaDamagePercent")) * (Reductions * Reflect);
    }
    return (SetByCaller(Spec, TAG_Combat_Damage_Health) * Reflect) * Reductions;
}
