#pragma once
// What a character is given at start: abilities, abilities with levels, permanent effects and loose tags.
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayEffect.h"
#include "Content/DataAsset.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class UCharacterAbilityConfig : public UDataAsset
{
    QS_CLASS(UCharacterAbilityConfig, UDataAsset)
public:
    std::vector<TSubclassOf<UGameplayAbility>> DefaultAbilities;
    std::map<TSubclassOf<UGameplayAbility>, int32> DefaultAbilitiesWithLevels;
    std::vector<TSubclassOf<UGameplayEffect>> DefaultEffects;
    FGameplayTagContainer DefaultTags;
};

// The player's: the focus abilities equipped by default and the effects that grant the traversal powers.
class UPlayerCharacterAbilityConfig : public UCharacterAbilityConfig
{
    QS_CLASS(UPlayerCharacterAbilityConfig, UCharacterAbilityConfig)
public:
    std::map<TSubclassOf<UGameplayAbility>, int32> DefaultEquippedFocusAbilities;
    TSubclassOf<UGameplayEffect> GrantAntiGravEffect;
    TSubclassOf<UGameplayEffect> GrantShadowstepEffect;
    TSubclassOf<UGameplayEffect> GrantClawRideEffect;
    TSubclassOf<UGameplayEffect> GrantFogFormEffect;
};
