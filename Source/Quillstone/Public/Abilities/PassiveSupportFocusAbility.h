#pragma once
// A passive ability that supports one of the player's focus abilities: it names the ability it supports and its
// own kind, carries extra effects per kind of enemy, and hands blueprints the supported ability's custom properties
// at the player's current level. The passive behaviour itself lives in blueprint subclasses. Game thread only.
#include "Abilities/PassiveGameplayAbility.h"
#include "CustomEnemiesEffects.h"
#include "FocusAbilityInterface.h"
#include "Core/CoreTypes.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class UFocusAbilityBase;
class UGameplayEffect;

class UPassiveSupportFocusAbility : public UPassiveGameplayAbility, public IFocusAbilityInterface
{
    QS_CLASS(UPassiveSupportFocusAbility, UPassiveGameplayAbility)
public:
    EFocusAbilityType GetFocusAbilityType() const override { return AbilityType; }
    // The custom properties of every effect of the ability's current level (the player's level of it), merged in
    // order: a name seen again takes the later value. Empty without the focus-abilities service or the class.
    static std::map<FString, float> GetCustomPropertiesOfAbility(const UObject* WorldObject, TSubclassOf<UFocusAbilityBase> SourceAbility);
    // The same for SourceActiveAbility.
    virtual std::map<FString, float> GetCustomPropertiesOfSupportAbility() const { return GetCustomPropertiesOfAbility(this, SourceActiveAbility); }

    EFocusAbilityType AbilityType = EFocusAbilityType::None;
    // The focus ability this passive supports.
    TSubclassOf<UFocusAbilityBase> SourceActiveAbility;
    std::vector<FCustomEnemiesEffects> CustomEnemiesEffects;
};
