#pragma once
// An ability that runs while granted: it activates itself whenever it gets an avatar (on grant when the avatar is
// there, and at every new avatar), so granting it switches its effect on. The behaviour lives in subclasses. An
// activation the ability system refuses is not retried until the next avatar.
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayEffect.h"

class UPassiveGameplayAbility : public UGameplayAbility
{
    QS_CLASS(UPassiveGameplayAbility, UGameplayAbility)
public:
    void OnAvatarSet(const FGameplayAbilityActorInfo* ActorInfo, const FGameplayAbilitySpec& Spec) override;
};
