#pragma once
// The focus abilities that strike with the player's weapon or claws: usable only in the weapon forms they name,
// reaching as far as sword abilities do, costing the sword skill's charges and cooldown, and marking their effects
// with the weapon that dealt them. Game thread only.
#include "FocusAbilities/CombatFocusAbilityBase.h"
#include "VantrelCombatTypes.h"

class APlayerController;
class UCombatComponentBase;

class UCombatFocusAttackAbilityBase : public UCombatFocusAbilityBase
{
    QS_CLASS(UCombatFocusAttackAbilityBase, UCombatFocusAbilityBase)
public:
    EFocusAbilityType GetFocusAbilityType() const override { return EFocusAbilityType::Combat; }

    // Gives back the collision suspension the ability's montages took, then the combat end.
    void EndAbility(bool bWasCancelled = false) override;
    bool IsNotBlockedByUsageTags(const UAbilitySystemComponent* InstigatorAsc, const UAbilitySystemComponent* TargetAsc,
                                 const UFocusAbilitiesSubsystem* Subsystem) const override;
    // The weapon form the player fights in must be one the ability allows.
    bool IsRequiredItemEquipped(const AActor* PlayerActor) const override;
    float GetAbilityRange(const UObject* WorldContextObject) const override;
    // Draws the sword again when the ability put it away.
    void NotifyInputUnlocked(bool bWasInGameplay) override;
    void RequestRestoreSwordFight() override { bRestoreSwordFightPending = true; }
    bool IsRestoreSwordFightPending() const override { return bRestoreSwordFightPending; }
    void ClearRestoreSwordFightPending() override { bRestoreSwordFightPending = false; }
    // The base cost plus the skill's charge modifier, never below 1.
    int32 GetCostInChargeSlots(const AActor* AbilityOwner, const AActor* Target, int32 Level) const override;
    float GetCooldownMultiplier(const UAbilitySystemComponent* AbilitySystem) const override;
    // The weapon that deals the effect ("OstraAI.Weapon.Claws" or ".Sword"), then the ability's own tags.
    FGameplayTagContainer GetTagsAppliedToEffect(const FGameplayEffectSpecHandle& Spec, const AActor* PlayerActor, bool bOfflineCalc) const override;
    FGameplayTagContainer GetAbilityBlockingTags() const override;
    // 1 for an effect that always applies; otherwise the chance the combat ability computes.
    float GetEffectApplyChanceValue(const FFocusAbilityGameplayEffect& Effect, const AActor* Instigator, const AActor* Target) const override;

    // Designer events and functions.
    virtual FGameplayTagContainer GetTagsAppliedToEffectAbilitySpecific() const { return FGameplayTagContainer(); }
    virtual float GetHitChance(const FGameplayAbilityTargetDataHandle& TargetData) const { return SuccessChance; }
    virtual float GetHitChanceForPlayer(APlayerController* PlayerController) const { return SuccessChance; }
    // The health of the cached target; 0 when it has none.
    float GetTargetHealth() const;
    void OverrideRestoreSwordFight(bool bEnabled) { bRestoreSwordFightPending = bEnabled; }
    // The avatar's main weapon shows blood at the hit location.
    void TryPlayBloodEffects(AActor* Target, EAttackStrength AttackStrength, const FVector& HitLocation, UCombatComponentBase* DefenderCombatComponent);

    bool bVampireSword = false;
    bool bVampireClaw = false;
    bool bHumanSword = false;
    bool bHumanHandToHand = false;

    // The sword was put away during the ability and is drawn again when the player's input unlocks.
    bool bRestoreSwordFightPending = false;

protected:
    // The charge modifier the kind adds and the cooldown multiplier it reads.
    virtual FGameplayAttribute GetChargeSlotsCostModifierAttribute() const;
    virtual FGameplayAttribute GetCooldownMultiplierAttribute() const;
};
