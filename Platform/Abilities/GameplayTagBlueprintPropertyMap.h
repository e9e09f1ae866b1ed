#pragma once
// Mirrors tags of an ability system into registered properties of an object (an anim instance, a component): a
// bool property is whether the tag (or one below it) is carried, an int32 its count, a float its count as a float.
// Initialize binds every mapping and writes the current counts; the bindings follow every count change until the
// map is destroyed or initialised again. Mappings naming no bool, int32 or float property are skipped (logged).
#include "Core/Delegate.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UAbilitySystemComponent;

struct FGameplayTagBlueprintPropertyMapping
{
    QS_STRUCT(FGameplayTagBlueprintPropertyMapping)

    FGameplayTag TagToMap;
    FName PropertyName;
    FDelegateHandle DelegateHandle;
};

struct FGameplayTagBlueprintPropertyMap
{
    QS_STRUCT(FGameplayTagBlueprintPropertyMap)

    FGameplayTagBlueprintPropertyMap() = default;
    FGameplayTagBlueprintPropertyMap(const FGameplayTagBlueprintPropertyMap& Other) : PropertyMappings(Other.PropertyMappings) {}
    FGameplayTagBlueprintPropertyMap& operator=(const FGameplayTagBlueprintPropertyMap& Other);
    ~FGameplayTagBlueprintPropertyMap() { Unregister(); }

    void Initialize(UObject* Owner, UAbilitySystemComponent* AbilitySystemComponent);
    // Writes every mapped property from the current counts.
    void ApplyCurrentTags();

    std::vector<FGameplayTagBlueprintPropertyMapping> PropertyMappings;

private:
    void Unregister();
    void Write(const FGameplayTagBlueprintPropertyMapping& Mapping, int32 Count) const;

    TWeakObjectPtr<UObject> CachedOwner;
    TWeakObjectPtr<UAbilitySystemComponent> CachedComponent;
};
