#include "CharDevAttributeSet.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Object/ClassRegistration.h"
#include "VantrelCharacterTags.h"
#include "VantrelPlayerTags.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UCharDevAttributeSet, "VantrelStats", [](auto& C) {
    QS_PROPERTY(C, MaxConsumableBuffsOverride);
    QS_PROPERTY(C, ConsumableBuffsDurationMultiplier);
    QS_PROPERTY(C, ConsumableDurationAdditionalSegments);
    QS_PROPERTY(C, CraftingBuffsDurationMultiplier);
    QS_PROPERTY(C, CraftingBuffsEffectsMultiplier);
    QS_PROPERTY(C, CraftingCostModifier);
    QS_PROPERTY(C, CraftingQuantityMultiplier);
    QS_PROPERTY(C, CraftingDailyFreeItems);
    QS_PROPERTY(C, CarryWeightCapacityModifier);
    QS_PROPERTY(C, MaxCraftedItemsOverride);
    QS_PROPERTY(C, SwordFocusAbilitiesPreparedLimit);
    QS_PROPERTY(C, ChanceToRegainFocusChargeOnSpellCast);
    QS_PROPERTY(C, ExistingSpellsProlongDurationMultiplierOnCast);
    QS_PROPERTY(C, FocusChargesAtCombatStart);
    QS_PROPERTY(C, FocusChargesPassiveRegenPerSecond);
    QS_PROPERTY(C, FocusChargesBaseActionRegen);
    QS_PROPERTY(C, FocusChargesOnHitRegenMultiplier);
    QS_PROPERTY(C, FocusChargesOnParryRegenMultiplier);
    QS_PROPERTY(C, FocusChargesOnBlockRegenMultiplier);
    QS_PROPERTY(C, FocusChargesPassiveRegenMultiplier);
    QS_PROPERTY(C, FocusChargesActiveRegenMultiplier);
    QS_PROPERTY(C, FocusChargesPassiveRegenPercentageAddedToMultiplier);
    QS_PROPERTY(C, FocusAbilitySelfDamageReduction);
    QS_PROPERTY(C, StaminaRegenPercentOnKill);
    QS_PROPERTY(C, StaminaRegenerationOnSwordKill);
    QS_PROPERTY(C, SwordSkillCooldownMultiplier);
    QS_PROPERTY(C, SwordSkillCooldownMultiplierOnCritHit);
    QS_PROPERTY(C, SwordSkillChargeSlotsCostModifier);
    QS_PROPERTY(C, SwordHitActionSlotRestorationMultiplier);
    QS_PROPERTY(C, ParryStaminaRestoreMultiplier);
    QS_PROPERTY(C, ParryWindowMultiplier);
    QS_PROPERTY(C, ParryStunChance);
    QS_PROPERTY(C, ParryWeaknessChance);
    QS_PROPERTY(C, OmniblockStaminaCostMultiplier);
    QS_PROPERTY(C, DirectionalBlockStaminaRestoreMultiplier);
    QS_PROPERTY(C, DirectionalBlockStaminaRestoreModifier);
    QS_PROPERTY(C, RiposteBleedingChance);
    QS_PROPERTY(C, SoldierLevelOffset);
    QS_PROPERTY(C, ArmorMediumWeightPenaltyOverride);
    QS_PROPERTY(C, ArmorHeavyWeightPenaltyOverride);
    QS_PROPERTY(C, AbilitiesCooldownResetOnKillChance);
    QS_PROPERTY(C, Respec);
    QS_PROPERTY(C, HealthHumanConsumableRegenMultiplier);
    QS_PROPERTY(C, StaminaHumanConsumableRegenMultiplier);
    QS_PROPERTY(C, HumanConsumableEffectMultiplier);
    QS_PROPERTY(C, HumanConsumableFoodEffectMultiplier);
    QS_PROPERTY(C, HumanConsumableAdditionalHealthRestoreModifier);
    QS_PROPERTY(C, HumanConsumableAdditionalHealthRestorePercentage);
    QS_PROPERTY(C, HumanMedicalServicesEffectMultiplier);
    QS_PROPERTY(C, HumanMedicalServicesTimeSegmentCostModifier);
    QS_PROPERTY(C, HumanMedicalServicesTimeSegmentDurationMultiplier);
    QS_PROPERTY(C, HumanBuyStorePricesMultiplier);
    QS_PROPERTY(C, HumanSellStorePricesMultiplier);
    QS_PROPERTY(C, SpellFocusAbilitiesPreparedLimit);
    QS_PROPERTY(C, VitalitySkillRegenPerSecond);
    QS_PROPERTY(C, VitalitySkillRegenLimit);
    QS_PROPERTY(C, FocusAbilityCostRestorationPercentageOnKill);
    QS_PROPERTY(C, SpellCooldownMultiplier);
    QS_PROPERTY(C, SpellCooldownMultiplierOnCritHit);
    QS_PROPERTY(C, SpellChargeSlotsCostModifier);
    QS_PROPERTY(C, SpellChargeSlotsCostModifierAfterCast);
    QS_PROPERTY(C, SpellDurationMultiplier);
    QS_PROPERTY(C, SpellCostCancellationProbability);
    QS_PROPERTY(C, SpellAdditionalDamageChance);
    QS_PROPERTY(C, SpellAdditionalDamageMultiplier);
    QS_PROPERTY(C, MagicDamageReductionPerSigilLevel);
    QS_PROPERTY(C, AdrenalineDesperationDamageMultiplier);
    QS_PROPERTY(C, AdrenalineDesperationHealthThresholdTrigger);
    QS_PROPERTY(C, MaxMagicalBuffsOverride);
    QS_PROPERTY(C, MagicDamageFocusChargeRestore);
    QS_PROPERTY(C, GatherDoubleAmountOfIngredientsChance);
    QS_PROPERTY(C, SpellsChainCounter);
    QS_PROPERTY(C, SpellsChainSwordAbilitiesDamageMultiplier);
    QS_PROPERTY(C, SpellsChainSwordAbilitiesDamageMultiplierLimit);
    QS_PROPERTY(C, MagicDamageMultiplierPerTargetUnderSpell);
    QS_PROPERTY(C, MagicDamageMultiplierPerSpellCasted);
    QS_PROPERTY(C, MagicDamageMultiplierPerSpellCastedLimit);
    QS_PROPERTY(C, SpellCritChance);
    QS_PROPERTY(C, SpellCritDamageMultiplier);
    QS_PROPERTY(C, SpellDoubleCastsPerCombat);
    QS_PROPERTY(C, SpellDoubleCastCharges);
    QS_PROPERTY(C, MagicShieldChargesPerCombat);
    QS_PROPERTY(C, MagicShieldRechargeOnSpellCast);
    QS_PROPERTY(C, CastHexOnParryChance);
    QS_PROPERTY(C, ArcaneBoostStaminaCostMultiplier);
    QS_PROPERTY(C, AstralCommunionPlacesVisited);
    QS_PROPERTY(C, AstralCommunionBuffMultiplier);
    QS_PROPERTY(C, NecrospeakPerformedCount);
    QS_PROPERTY(C, NecrospeakBuffMultiplier);
    QS_PROPERTY(C, WolfBoostStaminaCostMultiplier);
    QS_PROPERTY(C, BloodDrinkingRestorationMultiplier);
    QS_PROPERTY(C, BloodRestorationFromBleedingNPCsMultiplier);
    QS_PROPERTY(C, MorheskFocusAbilitiesPreparedLimit);
    QS_PROPERTY(C, StaminaRegenerationOnClawsKill);
    QS_PROPERTY(C, StaminaRegenPercentOnClawsAttackBlocked);
    QS_PROPERTY(C, VampireSkillCooldownMultiplier);
    QS_PROPERTY(C, VampireSkillCooldownMultiplierOnCritHit);
    QS_PROPERTY(C, VampireSkillChargeSlotsCostModifier);
    QS_PROPERTY(C, ClawsHitActionSlotRestorationMultiplier);
    QS_PROPERTY(C, PostDrinkingDamageMultiplierIncrease);
    QS_PROPERTY(C, PostDrinkingPhysicalResistanceMultiplierIncrease);
    QS_PROPERTY(C, PostDrinkingClothingToughnessMultiplier);
    QS_PROPERTY(C, PostDrinkingCritChangeIncrease);
    QS_PROPERTY(C, PostDrinkingFocusChargesRegenMultiplierIncrease);
    QS_PROPERTY(C, PostDrinkingAdditionalFocusChargesAtCombatStart);
    QS_PROPERTY(C, KillOrBossBarDepletionClawsDamageMultiplier);
    QS_PROPERTY(C, MinCooldownMultiplier);
    QS_PROPERTY(C, VampireConsumableAdditionalHealthRestorePercentage);
    QS_PROPERTY(C, ClawsConsecutiveHitCountCritChanceGain);
    QS_PROPERTY(C, ClawsConsecutiveHitCountCritChanceGainLimit);
})

float UCharDevAttributeSet::GetMagicShieldChargeCap() const
{
    const UAbilitySystemComponent* AbilitySystem = GetOwningAbilitySystemComponent();
    if (AbilitySystem &&
        (AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_AllowHumanActiveAbilities) || AbilitySystem->HasMatchingGameplayTag(TAG_Player_IsHuman)))
    {
        return MagicShieldChargesPerCombat.GetCurrentValue();
    }
    return 0.0f;
}

void UCharDevAttributeSet::PreAttributeChange(const FGameplayAttribute& Attribute, float& NewValue)
{
    if (Attribute == GetSwordSkillCooldownMultiplierAttribute() || Attribute == GetSpellCooldownMultiplierAttribute() ||
        Attribute == GetVampireSkillCooldownMultiplierAttribute())
    {
        NewValue = std::max(MinCooldownMultiplier.GetCurrentValue(), std::min(1.0f, NewValue));
    }
    else if (Attribute == GetOmniblockStaminaCostMultiplierAttribute())
    {
        NewValue = std::max(0.0f, std::min(1.0f, NewValue));
    }
}
