#pragma once
// A focus ability that is never planned or cast: granted to the player, it activates itself as soon as its owner
// has an avatar and stays active. It still appears among the focus abilities (loadout, texts, damage preview); it
// costs no charges, is never refused by the activation checks, and its kind gates its activation on the player's
// human or vampire allowance. Game thread only.
#include "FocusAbilityBase.h"

class UPassiveFocusAbilityBase : public UFocusAbilityBase
{
    QS_CLASS(UPassiveFocusAbilityBase, UFocusAbilityBase)
public:
    EFocusAbilityType GetFocusAbilityType() const override { return AbilityType; }

    // The engine's checks for Combat; for Vampire and Magic only while the owner carries the allowance of
    // vampire or human active abilities; never for another kind or without an ability system.
    bool CanActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayTagContainer* SourceTags = nullptr,
                            const FGameplayTagContainer* TargetTags = nullptr, FGameplayTagContainer* OptionalRelevantTags = nullptr) const override;
    // Tries to activate itself (also when granted to an owner that has an avatar already).
    void OnAvatarSet(const FGameplayAbilityActorInfo* ActorInfo, const FGameplayAbilitySpec& Spec) override;
    // Only the engine's end: there is no focus-ability use to clean up after.
    void EndAbility(bool bWasCancelled = false) override;

    bool CanBeActivated(AActor* Instigator, AActor* Target, EAbilityActivationOutcome& AbilityActivationOutcome,
                        EAbilityCostOutcomeMask& AbilityCostOutcomeMask) const override;
    int32 GetCostInChargeSlots(const AActor* AbilityOwner, const AActor* Target, int32 Level) const override { return 0; }
    bool IsAbilityPassive() const override { return true; }

    // The damage of the level's first effect that would deal any (each measured with its own damage multiplier
    // override); 0 without a target or such an effect.
    float GetCalculatedIncomingDamageOffline(UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor, int32 AbilityLevel, bool TrueDamage) const override;
    // The damage the effect's spec would deal the target, measured without applying it: a plain spec (level 1, no
    // extra tags, no duration scaling) marked as a preview unless TrueDamage.
    float GetCalculatedIncomingDamageOfflineForEffect(UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor,
                                                      TSubclassOf<UGameplayEffect> DamageEffectClass, float SummarizedDamageMultiplier,
                                                      bool TrueDamage) const override;

    EFocusAbilityType AbilityType = EFocusAbilityType::None;
};
