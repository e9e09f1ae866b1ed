#pragma once
// The focus abilities of a fight: they apply their level's effects to the targets with apply-chance and
// focus-resistance rolls, damage multipliers and insta-kills, and run from the plan's target event through their
// hits to their end. The attack, vampire, spell and finisher kinds derive from it. Game thread only.
#include "FocusAbilityBase.h"

class UCombatFocusAbilityBase : public UFocusAbilityBase
{
    QS_CLASS(UCombatFocusAbilityBase, UFocusAbilityBase)
public:
    // ==== effects ====
    // ==== end effects ====

    // ==== activation ====
    // ==== end activation ====

    // --- used by cf_kinds ---
    // Applies the effect class to the actor's ability system at the level with the magnitude and damage
    // multiplier; nothing without an ability system.
    virtual void ApplyActiveAbilityEffect(TSubclassOf<UGameplayEffect> EffectClass, AActor* Actor, int32 Level, float Magnitude, float DamageMultiplier) {}
    // Tags added to the asset tags, and to the granted tags, of every spec the ability makes (unless generic).
    virtual FGameplayTagContainer GetTagsAppliedToEffect(const FGameplayEffectSpecHandle& Spec, const AActor* PlayerActor, bool bOfflineCalc) const { return {}; }
    virtual const FGameplayTagContainer& GetTagsGrantedWithEffect() const
    {
        static const FGameplayTagContainer None;
        return None;
    }
    // A spec of the effect class from the player actor's ability system, capturing the target, with the magnitude
    // and damage multiplier; none without a class or the player's ability system.
    static FGameplayEffectSpecHandle MakeActiveAbilityEffectSpecHandleBasic(const UFocusAbilityBase* Source, TSubclassOf<UGameplayEffect> EffectClass,
                                                                           UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor, float Duration,
                                                                           float Magnitude, float EffectDamageMultiplier)
    {
        return {};
    }
    // --- end used by cf_kinds ---
};
