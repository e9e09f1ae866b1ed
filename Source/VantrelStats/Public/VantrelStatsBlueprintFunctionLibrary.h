#pragma once
// What a gameplay effect would do to a character before it is applied (item tooltips, crafting and clothing
// screens): the attributes it changes and by how much, and how long it lasts. Both evaluate a throw-away spec that
// the component makes for itself (source and target are its owner); nothing is applied. Game thread only.
#include "Abilities/GameplayEffect.h"
#include "Object/BlueprintFunctionLibrary.h"

#include <vector>

class UAbilitySystemComponent;

struct FCustomAttributeModifier
{
    QS_STRUCT(FCustomAttributeModifier)
    FGameplayAttribute Attribute;
    // The change: an addition, or the excess over 1 of a multiply-additive factor.
    float Modifier = 0.0f;
};

QS_ENUM(EEffectDurationType, uint8, None = 0, Infinite = 1, RealTime = 2, GameWorldTime = 3)

struct FEffectDurationData
{
    QS_STRUCT(FEffectDurationData)
    EEffectDurationType DurationType = EEffectDurationType::None;
    float RealTimeSeconds = 0.0f;
    int32 TimeSegments = 0;
};

class UVantrelStatsBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UVantrelStatsBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // Appends (or adds to the entry of the same attribute) every modifier with a non-zero magnitude, set-by-caller
    // values the effect spec lacks reading DefaultSetbyCaller; true when OutArray is not empty afterwards. False for a
    // missing component or class.
    static bool CollectGameplayEffectParameters(UAbilitySystemComponent* AbilitySystemComponent, TSubclassOf<UGameplayEffect> GameplayEffectClass,
                                                std::vector<FCustomAttributeModifier>& OutArray, float DefaultSetbyCaller);
    // RealTime with the seconds of a duration effect, Infinite for an infinite one, None for an instant effect or a
    // missing component or class; TimeSegments stays 0.
    // Food: one of the effect's modifiers is computed by the food health restoration. False for no class.
    static bool IsFoodEffect(TSubclassOf<UGameplayEffect> GameplayEffectClass);
    static FEffectDurationData GetEffectDuration(UAbilitySystemComponent* AbilitySystemComponent, TSubclassOf<UGameplayEffect> GameplayEffectClass);
};
