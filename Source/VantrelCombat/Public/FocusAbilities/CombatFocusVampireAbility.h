#pragma once
// The vampire's focus abilities: the player drinks the target's blood over a duration, damages it and refills
// the blood bar. Game thread only.
#include "FocusAbilities/CombatFocusAttackAbility.h"

class UCombatFocusVampireAbility : public UCombatFocusAttackAbilityBase
{
    QS_CLASS(UCombatFocusVampireAbility, UCombatFocusAttackAbilityBase)
public:
    EFocusAbilityType GetFocusAbilityType() const override
    {
        return bIsOpenWorldPreCombat ? EFocusAbilityType::OpenWorldPreCombatVampire : EFocusAbilityType::Vampire;
    }
    bool IsTargetEligible(const UAbilitySystemComponent* InstigatorAsc, AActor* Target, AActor* Instigator) const override;
    // AbilityRangeOverride when set, else the configuration's vampire range.
    float GetAbilityRange(const UObject* WorldContextObject) const override;
    // Free when the ability opens a fight from the open world.
    int32 GetCostInChargeSlots(const AActor* AbilityOwner, const AActor* Target, int32 Level) const override;
    // The drain over Duration seconds: the level's other effects go their usual way; each effect the sequence
    // handles refills the player's blood by period and damages the target with DamageEffectClass. A drain of no
    // length applies nothing.
    void StartBloodDrain(float Duration, TSubclassOf<UGameplayEffect> DamageEffectClass) override;
    void ApplyTimedDrainEffect(float Duration, TSubclassOf<UGameplayEffect> EffectClass) override;
    // What focus resistance leaves, less the target's resistance to vampire abilities.
    float GetEffectValueMultiplier(const AActor* Instigator, const AActor* Target) const override;

    // The damage that drinking BloodHealed deals at the level (less against a stamina shield).
    float GetBloodDrinkDamageToDeal(float BloodHealed, int32 AbilityLevel, const UAbilitySystemComponent* TargetASC) const;
    // Designer events: the blood the drink heals, the condition on the target, and the drink's start and end.
    virtual float GetBloodDrinkValueToHeal(const UAbilitySystemComponent* TargetASC, const UAbilitySystemComponent* PlayerASC) const;
    virtual bool VampireAbilityConditionPassed(const AActor* Target) const { return true; }
    virtual void OnBloodDrinkingStarted(float DrinkingDuration, float DrinkingDelay) {}
    virtual void OnBloodDrinkingEnded() {}

protected:
    FGameplayAttribute GetChargeSlotsCostModifierAttribute() const override;
    FGameplayAttribute GetCooldownMultiplierAttribute() const override;
};
