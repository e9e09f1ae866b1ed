#pragma once
// The base of the abilities an AI agent runs as actions (a dash). A subclass does its own setup in ActivateAbility and
// calls this base's activation last; the base does nothing more until the game AI exists.
#include "Abilities/GameplayAbility.h"

class UOstraAIActionAbility : public UGameplayAbility
{
    QS_CLASS(UOstraAIActionAbility, UGameplayAbility)
public:
    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override
    {
    }
};
