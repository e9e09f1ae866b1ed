#pragma once
// The base of the game's own abilities: an ability with manual cost handling decides itself when the engine tests its
// cost (it switches the check on around those moments and commits the cost itself).
#include "Abilities/GameplayAbility.h"

class UVantrelGameplayAbilityBase : public UGameplayAbility
{
    QS_CLASS(UVantrelGameplayAbilityBase, UGameplayAbility)
public:
    // With manual cost handling the cost passes unless the check was switched on; otherwise the engine decides.
    bool CheckCost(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, FGameplayTagContainer* OptionalRelevantTags = nullptr) const override;
    void SetCheckCost(bool bInCheckCost) { bCheckCost = bInCheckCost; }

    // Set on class defaults only.
    bool bManualCostHandling = false;

protected:
    bool bCheckCost = false;
};
