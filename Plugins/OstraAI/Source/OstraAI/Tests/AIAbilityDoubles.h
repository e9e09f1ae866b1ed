#pragma once
// Abilities the AI tests grant: one that runs until it is told to end and records what it was given.
#include "OstraAIActionAbility.h"

// Runs until it is ended; records the reach it was given before it activated.
class UActionTestReachAbility : public UOstraAIGameplayAbility
{
    QS_CLASS(UActionTestReachAbility, UOstraAIGameplayAbility)
public:
    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override
    {
        UOstraAIGameplayAbility::ActivateAbility(Handle, ActorInfo, TriggerEventData);
        ReachAtActivation = Reach;
    }
    float Reach = 1.0f;
    float ReachAtActivation = 0.0f;
};
