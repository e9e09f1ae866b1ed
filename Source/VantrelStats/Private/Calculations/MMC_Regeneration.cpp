/*
 * Computes how much health, blood, stamina and action slot charge an effect restores, along with a
 * few derived amounts such as maximum health. Constructors capture the attributes that the
 * calculations read back by name through Tgt, while values chosen by the caller come in through
 * SetByCaller. Rates per second are turned into an amount per tick with the effect's period.
 * Several calculations also limit the result to the room left, and for vampires that room is
 * measured against the blood pool of the instigator's blood bar.
 */
#include "Calculations/MMC_Regeneration.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Framework/Controller.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "VampireAttributeSet.h"
#include "VantrelAbilityTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelStatsModule.h"
#include "VantrelStatsSettings.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UMMC_HealthRegen, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_PlayerHealthRegen, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_VitalitySkillHealthRegen, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_StaminaRegen, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_BloodRegen, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_BloodRevivesRegen, "VantrelStats")
QS_IMPLEMENT_ABSTRACT_CLASS(UMMC_HealingBased, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_BloodDrinkRegen, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_HealPercentageOverTimeFromActiveAbility, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_HealthAmountFromPercentage, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_HealthRestoration, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_StaminaRestoration, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_ActionSlotRestoration, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_ActionSlotPassiveRegen, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_ActionSlotRegen, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_ActionSlotRegenOnMagicDamage, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_BloodHealthRestorationDecrease, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_BloodHealthRestorationDecrease_NPC, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_BloodHealNoOverfeed, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_HealthAmount, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_StaminaAmount, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_MaxHealth, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_PermanentDamageValueAsPercent, "VantrelStats")

using namespace VantrelStatsCalc;

namespace
{
// Takes the period from the effect definition, where other calculations here use Spec.GetPeriod().
// Without a definition it returns 0, so the regeneration that uses it is 0 as well.
float DefinitionPeriod(const FGameplayEffectSpec& Spec) { return Spec.Def ? Spec.Def->Period.GetValue() : 0.0f; }

// Room left in the instigator's blood pool above the target's blood, and the pool itself.
float BloodRoom(const FGameplayEffectSpec& Spec, float Blood, float& OutPool)
{
    // The pool belongs to the instigator while Blood is passed in from the target, so the
    // difference can be negative. Callers have to test for room above 0 before they use it as a
    // cap.
    OutPool = BloodPool(GetInstigatorAbilitySystem(Spec));
    return OutPool - Blood;
}
} // namespace

UMMC_HealthRegen::UMMC_HealthRegen() { CaptureTarget({"HealthRegen", "HealthPercentRegen", "MaxHealth"}); }

float UMMC_HealthRegen::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // HealthPercentRegen is a fraction of MaxHealth, added to the flat rate before the period is
    // applied. A flat 2, 100 health at 0.01 and a period of 0.5 give (2 + 1) * 0.5 = 1.5. Missing
    // health is not considered here.
    return (Tgt(Spec, "HealthRegen") + Tgt(Spec, "MaxHealth") * Tgt(Spec, "HealthPercentRegen")) * Spec.GetPeriod();
}

UMMC_PlayerHealthRegen::UMMC_PlayerHealthRegen()
{
    CaptureTarget({"Health", "MaxHealth", "HealthRegen", "HealthPercentRegen", "HealthRegenMultiplier", "PermanentDamage"});
}

float UMMC_PlayerHealthRegen::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    const float MaxHealth = Tgt(Spec, "MaxHealth");
    // The multiplier scales the flat and the percentage part alike.
    const float Regen = Tgt(Spec, "HealthRegenMultiplier") * ((Tgt(Spec, "HealthRegen") + Tgt(Spec, "HealthPercentRegen") * MaxHealth) * Spec.GetPeriod());
    // Permanent damage lowers the level that regeneration can reach. With 100 maximum, 20
    // permanent damage and 75 current health the room is 5, so a regeneration of 8 is cut to 5.
    const float Room = MaxHealth - Tgt(Spec, "PermanentDamage") - Tgt(Spec, "Health");
    // The floor at 0 matters when health already lies above the reduced maximum: the room is then
    // negative and would otherwise drain health.
    return std::max(0.0f, std::min(Room, Regen));
}

UMMC_VitalitySkillHealthRegen::UMMC_VitalitySkillHealthRegen()
{
    CaptureTarget({"Health", "MaxHealth", "VitalitySkillRegenPerSecond", "VitalitySkillRegenLimit", "PermanentDamage"});
}

float UMMC_VitalitySkillHealthRegen::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    const float MaxHealth = Tgt(Spec, "MaxHealth");
    // The rate is a fraction of the full MaxHealth; permanent damage does not slow it, and only
    // lowers the ceiling below.
    const float Regen = Tgt(Spec, "VitalitySkillRegenPerSecond") * MaxHealth * Spec.GetPeriod();
    // Regeneration stops at a fraction of the health left after permanent damage. A limit of 0.5
    // with 100 maximum and 20 permanent damage stops at 40, so at 30 health at most 10 can be
    // restored.
    const float Ceiling = Tgt(Spec, "VitalitySkillRegenLimit") * (MaxHealth - Tgt(Spec, "PermanentDamage")) - Tgt(Spec, "Health");
    return std::max(0.0f, std::min(std::max(0.0f, Ceiling), Regen));
}

UMMC_StaminaRegen::UMMC_StaminaRegen() { CaptureTarget({"StaminaRegenerationMultiplier", "StaminaRegen"}); }

bool UMMC_StaminaRegen::ShouldPrintDebugStats() const { return UVantrelStatsEditorSettings::ShouldPrintStaminaRegenerationStats(); }

float UMMC_StaminaRegen::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // Both attributes are factors, so a 0 in either one stops the regeneration. The result is not
    // compared with the maximum stamina.
    return Tgt(Spec, "StaminaRegenerationMultiplier") * Tgt(Spec, "StaminaRegen") * DefinitionPeriod(Spec);
}

UMMC_BloodRegen::UMMC_BloodRegen() { CaptureTarget({"Blood", "BloodRegenPerSecond", "BloodPercentRegenPerSecond", "BloodRegenMultiplier", "BloodPerSegment"}); }

bool UMMC_BloodRegen::ShouldPrintDebugStats() const { return UVantrelStatsEditorSettings::ShouldPrintBloodRegenerationStats(); }

float UMMC_BloodRegen::CalculateBloodRegen(const FGameplayEffectSpec& Spec) const
{
    // The percentage applies to one blood segment, not to the whole pool. A flat 1, a segment of
    // 100 at 0.02, a period of 0.5 and a multiplier of 2 give 2 * ((1 + 2) * 0.5) = 3.
    return Tgt(Spec, "BloodRegenMultiplier") *
           ((Tgt(Spec, "BloodRegenPerSecond") + Tgt(Spec, "BloodPerSegment") * Tgt(Spec, "BloodPercentRegenPerSecond")) * DefinitionPeriod(Spec));
}

float UMMC_BloodRegen::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    const float Regen = CalculateBloodRegen(Spec);
    const float Blood = Tgt(Spec, "Blood");
    // The blood being refilled is the target's, but the pool length and the permanent blood damage
    // come from the instigator's ability system.
    const UAbilitySystemComponent* Instigator = GetInstigatorAbilitySystem(Spec);
    const UVampireAttributeSet* Set = Instigator ? Instigator->GetSet<UVampireAttributeSet>() : nullptr;
    // Covers both a missing instigator component and one without a vampire attribute set, and must
    // come before Set is dereferenced.
    if (!Set)
    {
        return 0.0f;
    }
    const float Length = BloodPool(Instigator);
    return Blood < Length - Set->GetBloodPermDamage() ? std::min(Length - Blood, Regen) : 0.0f;
}

UMMC_BloodRevivesRegen::UMMC_BloodRevivesRegen() { CaptureTarget({"BloodRevives", "BloodRevivesLimit"}); }

float UMMC_BloodRevivesRegen::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // Restores all missing revives at once: a limit of 3 with 1 left gives 2. A count above the
    // limit gives 0 instead of taking revives away.
    return std::max(0.0f, Tgt(Spec, "BloodRevivesLimit") - Tgt(Spec, "BloodRevives"));
}

UMMC_HealingBased::UMMC_HealingBased() { CaptureTarget({"HealthRegenMultiplier"}); }

float UMMC_HealingBased::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    float Value = 0.0f;
    // Presence is tested first because SetByCaller returns 1 for an absent magnitude, which would
    // heal by the bare multiplier. The focus ability value wins when both are set; with neither
    // the healing is 0.
    if (Spec.HasSetByCallerMagnitude(TAG_ActiveFocusAbility_EffectValue))
    {
        Value = SetByCaller(Spec, TAG_ActiveFocusAbility_EffectValue);
    }
    else if (Spec.HasSetByCallerMagnitude(TAG_Combat_Damage_Health))
    {
        Value = SetByCaller(Spec, TAG_Combat_Damage_Health);
    }
    return Tgt(Spec, "HealthRegenMultiplier") * Value;
}

UMMC_BloodDrinkRegen::UMMC_BloodDrinkRegen() { CaptureTarget({"BloodDrinkingRestorationMultiplier", "BloodRestorationFromBleedingNPCsMultiplier"}); }

bool UMMC_BloodDrinkRegen::ShouldPrintDebugStats() const { return UVantrelStatsEditorSettings::ShouldPrintBloodRegenerationStats(); }

float UMMC_BloodDrinkRegen::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    const float Value = SetByCaller(Spec, TAG_Effect_Blood_ReplenishAmount);
    float Multiplier = Tgt(Spec, "BloodDrinkingRestorationMultiplier");
    // Bleeding is looked up on the source's tags, while both multipliers are the target's. Taking
    // the larger one means that bleeding can never make the drink worth less: 1.2 and 1.5 give
    // 1.5, but 1.2 and 0.8 stay at 1.2.
    if (SourceCarries(Spec, TAG_Effect_Bleeding))
    {
        Multiplier = std::max(Tgt(Spec, "BloodRestorationFromBleedingNPCsMultiplier"), Multiplier);
    }
    // Only a human target has the amount scaled by its health regeneration multiplier; for others
    // the factor is neutral.
    const float Human = TargetCarries(Spec, TAG_Player_IsHuman) ? Tgt(Spec, "HealthRegenMultiplier") : 1.0f;
    if (ShouldPrintDebugStats())
    {
        // The logged product is taken before the Human factor is applied.
        QS_LOG(LogVantrelStats, Log, "BloodDrinkRegen: Value (%f) * Multiplier (%f) = (%f)", Value, Multiplier, Value * Multiplier);
    }
    return Multiplier * Value * Human;
}

UMMC_HealPercentageOverTimeFromActiveAbility::UMMC_HealPercentageOverTimeFromActiveAbility() { CaptureTarget({"MaxHealth", "Blood"}); }

float UMMC_HealPercentageOverTimeFromActiveAbility::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    const float Duration = Spec.GetDuration();
    const float Period = Spec.GetPeriod();
    // Without a positive duration and period there is no count of ticks to spread the pool over.
    if (Duration <= 0.0f || Period <= 0.0f)
    {
        return 0.0f;
    }
    // A duration of 10 with a period of 0.5 gives 20 ticks, and each tick restores a twentieth of
    // the pool. The count may be fractional, as it is not rounded.
    const float Ticks = Duration / Period;
    if (TargetCarries(Spec, TAG_Player_IsVampire))
    {
        float Pool = 0.0f;
        // Fills Pool as well as Room, so it has to run before Pool is divided.
        const float Room = BloodRoom(Spec, Tgt(Spec, "Blood"), Pool);
        // A pool of 300 over 20 ticks gives 15 per tick, but only 4 when that is all the room
        // left. A full or overfull pool gives 0. HealthRegenMultiplier plays no part for vampires.
        return Room > 0.0f ? std::min(Pool / Ticks, Room) : 0.0f;
    }
    // Outside the vampire case the tick is not limited by missing health: 200 maximum health,
    // multiplier 1 and 20 ticks give 10 at any current health.
    return Tgt(Spec, "MaxHealth") * Tgt(Spec, "HealthRegenMultiplier") / Ticks;
}

UMMC_HealthAmountFromPercentage::UMMC_HealthAmountFromPercentage() { CaptureTarget({"MaxHealth"}); }

float UMMC_HealthAmountFromPercentage::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // The effect value scales a fixed fraction of MaxHealth: with 350 health and both multipliers
    // at 1 the result is about 100. An effect value that was not set counts as 1, so the effect
    // still heals.
    return Tgt(Spec, "HealthRegenMultiplier") * SetByCaller(Spec, TAG_ActiveFocusAbility_EffectValue) * (Tgt(Spec, "MaxHealth") * 0.2857143f);
}

UMMC_HealthRestoration::UMMC_HealthRestoration()
{
    // The definition is kept in a member, so the calculation can pass it straight to the lookup
    // instead of rebuilding it by name.
    Multiplier = FGameplayEffectAttributeCaptureDefinition(Attribute("HealthRestorationMultiplier"), EGameplayEffectAttributeCaptureSource::Target, false);
    // The lookup finds only attributes registered in this list; filling the member alone is not
    // enough.
    RelevantAttributesToCapture.push_back(Multiplier);
}

float UMMC_HealthRestoration::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    float Value = 0.0f;
    GetCapturedAttributeMagnitude(Multiplier, Spec, {}, Value);
    // A negative multiplier gives 0, so a restoration cannot turn into a loss.
    return std::max(0.0f, Value);
}

UMMC_StaminaRestoration::UMMC_StaminaRestoration() { CaptureTarget({"StaminaRestorationMultiplier"}); }

float UMMC_StaminaRestoration::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const { return std::max(0.0f, Tgt(Spec, "StaminaRestorationMultiplier")); }

UMMC_ActionSlotRestoration::UMMC_ActionSlotRestoration()
{
    Multiplier = FGameplayEffectAttributeCaptureDefinition(Attribute("ActionSlotRestorationMultiplier"), EGameplayEffectAttributeCaptureSource::Target, false);
    RelevantAttributesToCapture.push_back(Multiplier);
}

float UMMC_ActionSlotRestoration::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    float Value = 0.0f;
    GetCapturedAttributeMagnitude(Multiplier, Spec, {}, Value);
    return std::max(0.0f, Value);
}

UMMC_ActionSlotPassiveRegen::UMMC_ActionSlotPassiveRegen()
{
    CaptureTarget({"FocusChargesPassiveRegenPercentageAddedToMultiplier", "FocusChargesPassiveRegenPerSecond", "ChargedActionSlots", "ActionSlotRegenMultiplier",
                   "FocusChargesPassiveRegenMultiplier"});
}

bool UMMC_ActionSlotPassiveRegen::ShouldPrintDebugStats() const { return UVantrelStatsEditorSettings::ShouldPrintActionSlotRegenerationStats(); }

float UMMC_ActionSlotPassiveRegen::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    const float Charged = Tgt(Spec, "ChargedActionSlots");
    // The thresholds are tested from the highest down, so the first match is the right band: 2.5
    // charged slots select the third rate, and anything below 1 selects the first. The order must
    // stay descending, or the lower bands would catch the higher counts.
    const FGameplayTag& Rate = Charged >= 3.0f   ? TAG_Effect_ActionSlotMultiplier4
                               : Charged >= 2.0f ? TAG_Effect_ActionSlotMultiplier3
                               : Charged >= 1.0f ? TAG_Effect_ActionSlotMultiplier2
                                                 : TAG_Effect_ActionSlotMultiplier1;
    // The percentage bonus is added to the regeneration multiplier, not multiplied with it. A rate
    // of 0.5, a multiplier of 1 plus 0.2, 0.1 per second, a period of 1 and a last multiplier of 1
    // give 0.06. A rate the caller did not set counts as 1.
    return SetByCaller(Spec, Rate) * (Tgt(Spec, "ActionSlotRegenMultiplier") + Tgt(Spec, "FocusChargesPassiveRegenPercentageAddedToMultiplier")) *
           (Tgt(Spec, "FocusChargesPassiveRegenPerSecond") * Spec.GetPeriod() * Tgt(Spec, "FocusChargesPassiveRegenMultiplier"));
}

UMMC_ActionSlotRegen::UMMC_ActionSlotRegen()
{
    CaptureTarget({"FocusChargesBaseActionRegen", "SwordHitActionSlotRestorationMultiplier", "ClawsHitActionSlotRestorationMultiplier", "ChargedActionSlots"});
}

bool UMMC_ActionSlotRegen::ShouldPrintDebugStats() const { return UVantrelStatsEditorSettings::ShouldPrintActionSlotRegenerationStats(); }

float UMMC_ActionSlotRegen::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // Stays neutral for attacks with neither weapon tag. Sword is tested first and so decides if
    // both are present.
    float Hit = 1.0f;
    if (AttackHas(Spec, TAG_OstraAI_Weapon_Sword))
    {
        Hit = Tgt(Spec, "SwordHitActionSlotRestorationMultiplier");
    }
    else if (AttackHas(Spec, TAG_OstraAI_Weapon_Claws))
    {
        Hit = Tgt(Spec, "ClawsHitActionSlotRestorationMultiplier");
    }
    return SetByCaller(Spec, TAG_Effect_ActionSlotGain) * Tgt(Spec, "FocusChargesBaseActionRegen") * Hit;
}

UMMC_ActionSlotRegenOnMagicDamage::UMMC_ActionSlotRegenOnMagicDamage() { CaptureTarget({"MagicDamageFocusChargeRestore"}); }

bool UMMC_ActionSlotRegenOnMagicDamage::ShouldPrintDebugStats() const { return UVantrelStatsEditorSettings::ShouldPrintActionSlotRegenerationStats(); }

float UMMC_ActionSlotRegenOnMagicDamage::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const { return Tgt(Spec, "MagicDamageFocusChargeRestore"); }

UMMC_BloodHealthRestorationDecrease::UMMC_BloodHealthRestorationDecrease()
{
    CaptureTarget({"Blood", "BloodPerSegment", "BloodSegmentCount", "BloodHealthRestoration", "BloodHealthRestorationDecreaseMultiplier"});
}

bool UMMC_BloodHealthRestorationDecrease::ShouldPrintDebugStats() const { return UVantrelStatsEditorSettings::ShouldPrintBloodRestorationStats(); }

float UMMC_BloodHealthRestorationDecrease::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // The step is a percentage of one blood segment, cut to what is left between Blood and
    // BloodHealthRestoration. A multiplier of 5 on a segment of 100 gives 5, but with a
    // restoration level of 80 and 77 blood only 3 remain. Once blood reaches that level the result
    // is 0.
    return std::min(Tgt(Spec, "BloodHealthRestorationDecreaseMultiplier") * Tgt(Spec, "BloodPerSegment") * 0.01f,
                    std::max(0.0f, Tgt(Spec, "BloodHealthRestoration") - Tgt(Spec, "Blood")));
}

UMMC_BloodHealthRestorationDecrease_NPC::UMMC_BloodHealthRestorationDecrease_NPC()
{
    CaptureTarget({"Health", "BloodHealthRestoration", "BloodHealthRestorationDecreaseMultiplier"});
}

float UMMC_BloodHealthRestorationDecrease_NPC::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // The multiplier serves as a flat amount here, not scaled by a segment, and the remainder is
    // measured from Health instead of Blood.
    return std::min(Tgt(Spec, "BloodHealthRestorationDecreaseMultiplier"), std::max(0.0f, Tgt(Spec, "BloodHealthRestoration") - Tgt(Spec, "Health")));
}

UMMC_BloodHealNoOverfeed::UMMC_BloodHealNoOverfeed() { CaptureTarget({"Blood"}); }

float UMMC_BloodHealNoOverfeed::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    const float Value = SetByCaller(Spec, TAG_ActiveFocusAbility_EffectValue);
    // Other targets get the caller's value unchanged, with no check against their missing health.
    if (!TargetCarries(Spec, TAG_Player_IsVampire))
    {
        return Value;
    }
    float Pool = 0.0f;
    const float Room = BloodRoom(Spec, Tgt(Spec, "Blood"), Pool);
    // A vampire gets no more than the room left: a value of 50 with room for 20 gives 20, and no
    // room gives 0.
    return Room > 0.0f ? std::min(Room, Value) : 0.0f;
}

UMMC_HealthAmount::UMMC_HealthAmount() { CaptureTarget({"HealthAmountMultiplier", "HealthBase"}); }

float UMMC_HealthAmount::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // The floor of 1 keeps the amount above zero even if the base or the multiplier is 0 or could
    // not be read.
    return std::max(1.0f, Tgt(Spec, "HealthBase") * Tgt(Spec, "HealthAmountMultiplier"));
}

UMMC_StaminaAmount::UMMC_StaminaAmount() { CaptureTarget({"StaminaAmountMultiplier", "StaminaBase"}); }

float UMMC_StaminaAmount::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // Same floor as for health: a base of 100 at 1.5 gives 150, and a product below 1 becomes 1.
    return std::max(1.0f, Tgt(Spec, "StaminaBase") * Tgt(Spec, "StaminaAmountMultiplier"));
}

UMMC_MaxHealth::UMMC_MaxHealth() { CaptureTarget({"MaxHealth"}); }

float UMMC_MaxHealth::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    const float MaxHealth = Tgt(Spec, "MaxHealth");
    // The instigator serves only to reach the world. The vampire test is made on the pawn of the
    // first player controller, which need not be the instigator or the target.
    const AActor* Instigator = GetInstigator(Spec);
    const UWorld* World = Instigator ? Instigator->GetWorld() : nullptr;
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const UAbilitySystemComponent* Player = Controller ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Controller->GetPawn()) : nullptr;
    // All three conditions must hold, otherwise the target's own MaxHealth is returned.
    // HasVampireSet does not look at the blood bar, so BloodPool can still return its fallback.
    if (Player && Player->HasMatchingGameplayTag(TAG_Player_IsVampire) && HasVampireSet(Player))
    {
        return BloodPool(Player);
    }
    return MaxHealth;
}

UMMC_PermanentDamageValueAsPercent::UMMC_PermanentDamageValueAsPercent() { CaptureTarget({"MaxHealth"}); }

// The value of one percent of maximum health: 250 gives 2.5.
float UMMC_PermanentDamageValueAsPercent::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const { return Tgt(Spec, "MaxHealth") * 0.01f; }
