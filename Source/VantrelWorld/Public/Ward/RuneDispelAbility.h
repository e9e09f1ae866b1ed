#pragma once
// The player's ability that dispels the rune its gameplay event ("Abilities.RuneDispel") targets; blocked in vampire
// form.
#include "Abilities/GameplayAbility.h"

class ARuneActor;

class URuneDispelAbility : public UGameplayAbility
{
    QS_CLASS(URuneDispelAbility, UGameplayAbility)
public:
    URuneDispelAbility();
    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    void DispelTargetRune(ARuneActor* Rune);
};
