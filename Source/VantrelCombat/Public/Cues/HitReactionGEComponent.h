#pragma once
// Makes an effect's target react as if hit (block, parry or hit reaction of its combat component), once per hit:
// an instant effect on its execution, a periodic one on each period's execution, a duration or infinite effect
// without a period on its application.
#include "Abilities/GameplayEffect.h"
#include "VantrelCombatTypes.h"

class UHitReactionGEComponent : public UGameplayEffectComponent
{
    QS_CLASS(UHitReactionGEComponent, UGameplayEffectComponent)
public:
    void OnGameplayEffectExecuted(FActiveGameplayEffectsContainer& ActiveGEContainer, FGameplayEffectSpec& GESpec) const override;
    void OnGameplayEffectApplied(FActiveGameplayEffectsContainer& ActiveGEContainer, FGameplayEffectSpec& GESpec) const override;

    // The custom hit the target reacts to.
    FGameplayTagContainer Tags;
    EWeaponSwingDirection HitDirection = EWeaponSwingDirection::None;
    bool bIsBlockable = false;
    float ParryWindow = 0.0f;

private:
    void React(const FActiveGameplayEffectsContainer& ActiveGEContainer, const FGameplayEffectSpec& GESpec) const;
};
