#pragma once
// The player's own attributes: the character base set with 45 player-only values (focus and shadowstep ranges,
// permanent damage, action slots, cost multipliers, instant-kill chances, torch time, combat counters). While the
// player is a vampire, damage comes out of blood (the vampire set) instead of health.
#include "CharacterBaseAttributeSet.h"

class UVampireAttributeSet;

class UPlayerAttributeSet : public UCharacterBaseAttributeSet
{
    QS_CLASS(UPlayerAttributeSet, UCharacterBaseAttributeSet)
public:
    FGameplayAttributeData SwordCritChance;
    FGameplayAttributeData HealthRegenMultiplier;
    FGameplayAttributeData DodgeStaminaCostMultiplier;
    FGameplayAttributeData SprintStaminaCostMultiplier{1.0f};
    FGameplayAttributeData ActiveFocusRange;
    FGameplayAttributeData MaxFocusRange;
    FGameplayAttributeData ActiveFocusSmellRange;
    FGameplayAttributeData MaxFocusSmellRange;
    FGameplayAttributeData ShadowstepHorizontalRange;
    FGameplayAttributeData ShadowstepVerticalRangeUp;
    FGameplayAttributeData ShadowstepVerticalRangeDown;
    FGameplayAttributeData PermanentDamage;
    FGameplayAttributeData UnlockedActionSlots{1.0f};
    FGameplayAttributeData ChargedActionSlots;
    FGameplayAttributeData ActionSlotRegenMultiplier{1.0f};
    FGameplayAttributeData BaseActivationChargesCostReduction;
    FGameplayAttributeData MinimumHpAfterAbilityCost{1.0f};
    FGameplayAttributeData ActionSlotRestorationMultiplier{1.0f};
    FGameplayAttributeData DamageAgainstUntouchedMultiplier{1.0f};
    FGameplayAttributeData DamageAgainstCorruptedMultiplier{1.0f};
    FGameplayAttributeData DamageAgainstAnimalsMultiplier{1.0f};
    FGameplayAttributeData BloodDamageMultiplier{1.0f};
    FGameplayAttributeData MagicCostMultiplier{1.0f};
    FGameplayAttributeData FreeSpellHealthPercentageThreshold;
    FGameplayAttributeData ChanceForApplyingParryOnBlock;
    FGameplayAttributeData MaxQuickSlotItemStack;
    FGameplayAttributeData CombatKills;
    FGameplayAttributeData CombatBossSegmentsDepleted;
    FGameplayAttributeData VampireFocusAbilityCostMultiplier{1.0f};
    FGameplayAttributeData SwordInstantKillChanceMin;
    FGameplayAttributeData SwordInstantKillChanceMax;
    FGameplayAttributeData SwordBossInstantKillSubstituteDamageMultiplier{1.0f};
    FGameplayAttributeData ClawsInstantKillChanceMin;
    FGameplayAttributeData ClawsInstantKillChanceMax;
    FGameplayAttributeData ClawsBossInstantKillSubstituteDamageMultiplier{1.0f};
    FGameplayAttributeData ClawsPoisonDamagePerSecond;
    FGameplayAttributeData ItemLifestealMultiplier;
    FGameplayAttributeData ActiveAbilityMmcValueDisplay;
    FGameplayAttributeData CurrentTorchRemainingDuration{1.0f};
    FGameplayAttributeData BaseFollowerDamage{1.0f};
    FGameplayAttributeData StunChanceMultiplier{1.0f};
    FGameplayAttributeData CombatFocusEffectiveness{1.0f};
    FGameplayAttributeData VampireActiveAbiltiesPower{1.0f};
    FGameplayAttributeData BloodAmountPerSegmentMultiplier{1.0f};
    FGameplayAttributeData BlockEffectiveness{1.0f};

    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, SwordCritChance)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, HealthRegenMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, DodgeStaminaCostMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, SprintStaminaCostMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, ActiveFocusRange)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, MaxFocusRange)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, ActiveFocusSmellRange)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, MaxFocusSmellRange)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, ShadowstepHorizontalRange)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, ShadowstepVerticalRangeUp)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, ShadowstepVerticalRangeDown)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, PermanentDamage)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, UnlockedActionSlots)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, ChargedActionSlots)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, ActionSlotRegenMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, BaseActivationChargesCostReduction)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, MinimumHpAfterAbilityCost)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, ActionSlotRestorationMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, DamageAgainstUntouchedMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, DamageAgainstCorruptedMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, DamageAgainstAnimalsMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, BloodDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, MagicCostMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, FreeSpellHealthPercentageThreshold)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, ChanceForApplyingParryOnBlock)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, MaxQuickSlotItemStack)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, CombatKills)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, CombatBossSegmentsDepleted)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, VampireFocusAbilityCostMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, SwordInstantKillChanceMin)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, SwordInstantKillChanceMax)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, SwordBossInstantKillSubstituteDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, ClawsInstantKillChanceMin)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, ClawsInstantKillChanceMax)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, ClawsBossInstantKillSubstituteDamageMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, ClawsPoisonDamagePerSecond)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, ItemLifestealMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, ActiveAbilityMmcValueDisplay)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, CurrentTorchRemainingDuration)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, BaseFollowerDamage)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, StunChanceMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, CombatFocusEffectiveness)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, VampireActiveAbiltiesPower)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, BloodAmountPerSegmentMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerAttributeSet, BlockEffectiveness)

    // True without an ability system, or while it counts "Player.IsVampire".
    bool OwnerIsVampire() const;

    void PostGameplayEffectExecute(const FGameplayEffectModCallbackData& Data) override;
    void PreAttributeChange(const FGameplayAttribute& Attribute, float& NewValue) override;

protected:
    void ApplyDamage() override;
    void ApplyDealtDamage() override;
    void ApplyHybridDamage() override;
    bool AlwaysAppliesDeathEffect() const override { return true; }

private:
    UVampireAttributeSet* FindVampireSet() const;
    // A vampire's damage: out of blood, then the meta attribute is reset.
    void DrainBlood(const FGameplayAttribute& Meta, float Amount);
};

// Eight movement values of the player (default subobject "MovementAttributeSet"); no rules of its own. The movement
// component scales its top speed by max(0, 1 + MaxSpeedModifier) and follows JumpVelocity.
class UPlayerMovementAttributeSet : public UAttributeSet
{
    QS_CLASS(UPlayerMovementAttributeSet, UAttributeSet)
public:
    FGameplayAttributeData WalkSpeed;
    FGameplayAttributeData RunSpeed;
    FGameplayAttributeData SprintSpeed;
    FGameplayAttributeData CombatStrafingSpeed;
    FGameplayAttributeData CombatBackwardSpeedRatio{1.0f};
    FGameplayAttributeData MaxSpeedModifier;
    FGameplayAttributeData GapSqueezeSpeed;
    FGameplayAttributeData JumpVelocity;

    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerMovementAttributeSet, MaxSpeedModifier)
    VANTREL_ATTRIBUTE_ACCESSORS(UPlayerMovementAttributeSet, JumpVelocity)
};
