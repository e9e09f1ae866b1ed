#pragma once
// Lookups in the game AI's translation tables (UVantrelAISettings): each answers whether the key is listed and its
// value, which is the empty tag or zero when it is not. Exact keys only: a parent tag is not tried.
#include "VantrelCombatTypes.h"
#include "Object/BlueprintFunctionLibrary.h"
#include "Tags/GameplayTagContainer.h"

class UVantrelAITypeMapping : public UBlueprintFunctionLibrary
{
    QS_CLASS(UVantrelAITypeMapping, UBlueprintFunctionLibrary)
public:
    static bool BP_GenericAttackStrengthTagToCombatAttackStrengthTag(const FGameplayTag& Value, FGameplayTag& OutValue);
    static bool BP_GenericDirectionTagToCombatActionDirectionTag(const FGameplayTag& Value, FGameplayTag& OutValue);
    static bool WeaponSwingDirectionToGenericDirection(EWeaponSwingDirection Value, FGameplayTag& OutValue);
    static bool GenericDirectionToWeaponSwingDirection(const FGameplayTag& Value, EWeaponSwingDirection& OutValue);
    static bool AttackStrengthToGenericAttackStrength(EAttackStrength Value, FGameplayTag& OutValue);
    static bool CombatModeTypeToAICombatMode(ECombatModeType Value, FGameplayTag& OutValue);
    static bool CombatModeTypeToCharacterState(ECombatModeType Value, FGameplayTag& OutValue);
    static bool CombatModeToWeaponAnimationType(const FGameplayTag& Value, EWeaponAnimationType& OutValue);
};
