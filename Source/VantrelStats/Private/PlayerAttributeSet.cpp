#include "PlayerAttributeSet.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffectExtension.h"
#include "Object/ClassRegistration.h"
#include "VampireAttributeSet.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelStatsModule.h"
#include "VantrelStatsSettings.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UPlayerAttributeSet, "VantrelStats", [](auto& C) {
    QS_PROPERTY(C, SwordCritChance);
    QS_PROPERTY(C, HealthRegenMultiplier);
    QS_PROPERTY(C, DodgeStaminaCostMultiplier);
    QS_PROPERTY(C, SprintStaminaCostMultiplier);
    QS_PROPERTY(C, ActiveFocusRange);
    QS_PROPERTY(C, MaxFocusRange);
    QS_PROPERTY(C, ActiveFocusSmellRange);
    QS_PROPERTY(C, MaxFocusSmellRange);
    QS_PROPERTY(C, ShadowstepHorizontalRange);
    QS_PROPERTY(C, ShadowstepVerticalRangeUp);
    QS_PROPERTY(C, ShadowstepVerticalRangeDown);
    QS_PROPERTY(C, PermanentDamage);
    QS_PROPERTY(C, UnlockedActionSlots);
    QS_PROPERTY(C, ChargedActionSlots);
    QS_PROPERTY(C, ActionSlotRegenMultiplier);
    QS_PROPERTY(C, BaseActivationChargesCostReduction);
    QS_PROPERTY(C, MinimumHpAfterAbilityCost);
    QS_PROPERTY(C, ActionSlotRestorationMultiplier);
    QS_PROPERTY(C, DamageAgainstUntouchedMultiplier);
    QS_PROPERTY(C, DamageAgainstCorruptedMultiplier);
    QS_PROPERTY(C, DamageAgainstAnimalsMultiplier);
    QS_PROPERTY(C, BloodDamageMultiplier);
    QS_PROPERTY(C, MagicCostMultiplier);
    QS_PROPERTY(C, FreeSpellHealthPercentageThreshold);
    QS_PROPERTY(C, ChanceForApplyingParryOnBlock);
    QS_PROPERTY(C, MaxQuickSlotItemStack);
    QS_PROPERTY(C, CombatKills);
    QS_PROPERTY(C, CombatBossSegmentsDepleted);
    QS_PROPERTY(C, VampireFocusAbilityCostMultiplier);
    QS_PROPERTY(C, SwordInstantKillChanceMin);
    QS_PROPERTY(C, SwordInstantKillChanceMax);
    QS_PROPERTY(C, SwordBossInstantKillSubstituteDamageMultiplier);
    QS_PROPERTY(C, ClawsInstantKillChanceMin);
    QS_PROPERTY(C, ClawsInstantKillChanceMax);
    QS_PROPERTY(C, ClawsBossInstantKillSubstituteDamageMultiplier);
    QS_PROPERTY(C, ClawsPoisonDamagePerSecond);
    QS_PROPERTY(C, ItemLifestealMultiplier);
    QS_PROPERTY(C, ActiveAbilityMmcValueDisplay);
    QS_PROPERTY(C, CurrentTorchRemainingDuration);
    QS_PROPERTY(C, BaseFollowerDamage);
    QS_PROPERTY(C, StunChanceMultiplier);
    QS_PROPERTY(C, CombatFocusEffectiveness);
    QS_PROPERTY(C, VampireActiveAbiltiesPower);
    QS_PROPERTY(C, BloodAmountPerSegmentMultiplier);
    QS_PROPERTY(C, BlockEffectiveness);
})
QS_IMPLEMENT_CLASS(UPlayerMovementAttributeSet, "VantrelStats", [](auto& C) {
    QS_PROPERTY(C, WalkSpeed);
    QS_PROPERTY(C, RunSpeed);
    QS_PROPERTY(C, SprintSpeed);
    QS_PROPERTY(C, CombatStrafingSpeed);
    QS_PROPERTY(C, CombatBackwardSpeedRatio);
    QS_PROPERTY(C, MaxSpeedModifier);
    QS_PROPERTY(C, GapSqueezeSpeed);
    QS_PROPERTY(C, JumpVelocity);
})

bool UPlayerAttributeSet::OwnerIsVampire() const
{
    const UAbilitySystemComponent* AbilitySystem = GetOwningAbilitySystemComponent();
    return !AbilitySystem || AbilitySystem->GetTagCount(TAG_Player_IsVampire) > 0;
}

UVampireAttributeSet* UPlayerAttributeSet::FindVampireSet() const
{
    const UAbilitySystemComponent* AbilitySystem = GetOwningAbilitySystemComponent();
    return AbilitySystem ? const_cast<UVampireAttributeSet*>(AbilitySystem->GetSet<UVampireAttributeSet>()) : nullptr;
}

void UPlayerAttributeSet::PostGameplayEffectExecute(const FGameplayEffectModCallbackData& Data)
{
    Super::PostGameplayEffectExecute(Data);
    const FGameplayAttribute& Attribute = Data.EvaluatedData.Attribute;
    auto Clamp = [](float Value, float Max) { return std::max(0.0f, std::min(Value, Max)); };
    if (Attribute == GetActiveFocusRangeAttribute())
    {
        SetBase(GetActiveFocusRangeAttribute(), Clamp(ActiveFocusRange.GetCurrentValue(), MaxFocusRange.GetCurrentValue()));
    }
    if (Attribute == GetActiveFocusSmellRangeAttribute())
    {
        SetBase(GetActiveFocusSmellRangeAttribute(), Clamp(ActiveFocusSmellRange.GetCurrentValue(), MaxFocusSmellRange.GetCurrentValue()));
    }
    if (Attribute == GetPermanentDamageAttribute())
    {
        SetBase(GetPermanentDamageAttribute(), Clamp(PermanentDamage.GetCurrentValue(), MaxHealth.GetCurrentValue()));
    }
    if (Attribute == GetChargedActionSlotsAttribute())
    {
        SetBase(GetChargedActionSlotsAttribute(), Clamp(ChargedActionSlots.GetCurrentValue(), UnlockedActionSlots.GetCurrentValue()));
    }
    if (Attribute == GetHealthAttribute() || Attribute == GetPermanentDamageAttribute())
    {
        // A human cannot heal into the permanently damaged part of the bar; a vampire's permanent damage shrinks as
        // health rises.
        if (OwnerIsVampire())
        {
            SetBase(GetPermanentDamageAttribute(), Clamp(PermanentDamage.GetCurrentValue(), MaxHealth.GetCurrentValue() - Health.GetCurrentValue()));
        }
        else
        {
            SetBase(GetHealthAttribute(), Clamp(Health.GetCurrentValue(), MaxHealth.GetCurrentValue() - PermanentDamage.GetCurrentValue()));
        }
    }
}

void UPlayerAttributeSet::PreAttributeChange(const FGameplayAttribute& Attribute, float& NewValue)
{
    Super::PreAttributeChange(Attribute, NewValue);
    if (Attribute == GetDodgeStaminaCostMultiplierAttribute() || Attribute == GetVampireFocusAbilityCostMultiplierAttribute() ||
        Attribute == GetMagicCostMultiplierAttribute())
    {
        NewValue = std::max(0.0f, std::min(1.0f, NewValue));
    }
}

void UPlayerAttributeSet::DrainBlood(const FGameplayAttribute& Meta, float Amount)
{
    // Without a vampire set the meta attribute is only consumed.
    if (UVampireAttributeSet* Vampire = FindVampireSet())
    {
        SetBase(UVampireAttributeSet::GetBloodAttribute(), Vampire->GetBlood() - Amount);
    }
    SetBase(Meta, 0.0f);
}

void UPlayerAttributeSet::ApplyDamage()
{
    if (!OwnerIsVampire())
    {
        Super::ApplyDamage();
        return;
    }
    DrainBlood(GetDamageAttribute(), Damage.GetCurrentValue());
}

void UPlayerAttributeSet::ApplyHybridDamage()
{
    if (!OwnerIsVampire())
    {
        Super::ApplyHybridDamage();
        return;
    }
    DrainBlood(GetHybridDamageAttribute(), HybridDamage.GetCurrentValue());
}

void UPlayerAttributeSet::ApplyDealtDamage()
{
    UVampireAttributeSet* Vampire = FindVampireSet();
    if (OwnerIsVampire() && OwnerHasTag(TAG_CharDev_AdrenalineHealing) && !OwnerHasTag(TAG_Character_State_BlockAdrenalineHealing) && Vampire &&
        DealtDamage.GetCurrentValue() > 0.0f)
    {
        const float Multiplier = BloodHealthDealtDamageToHpMultiplier.GetCurrentValue();
        const float Heal = DealtDamage.GetCurrentValue() * Multiplier;
        const float Blood = Vampire->GetBlood();
        const float NewBlood = std::min(Blood + Heal, BloodHealthRestoration.GetCurrentValue());
        if (Blood < NewBlood)
        {
            SetBase(UVampireAttributeSet::GetBloodAttribute(), NewBlood);
            if (UVantrelStatsEditorSettings::ShouldPrintBloodRestorationStats())
            {
                QS_LOG(LogVantrelStats, Log,
                       "Blood Restoration by Damage Dealt: Damage (%f) * Multiplier (%f) = HealAmount (%f) | New Blood (%f) Clamp by max HealthRestoration (%f)",
                       DealtDamage.GetCurrentValue(), Multiplier, Heal, NewBlood, BloodHealthRestoration.GetCurrentValue());
            }
        }
    }
    SetBase(GetDealtDamageAttribute(), 0.0f);
}
