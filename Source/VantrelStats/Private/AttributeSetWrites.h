#pragma once
// What the game's attribute sets share: writes through the owning ability system and questions of its tags.
#include "Abilities/AbilitySystemComponent.h"
#include "VantrelEffectTags.h"

namespace VantrelAttributeSets
{
// Sets a base value through the set's owning component; nothing without one.
inline void SetBase(const UAttributeSet& Set, const FGameplayAttribute& Attribute, float Value)
{
    if (UAbilitySystemComponent* AbilitySystem = Set.GetOwningAbilitySystemComponent())
    {
        AbilitySystem->SetNumericAttributeBase(Attribute, Value);
    }
}

inline bool OwnerHasTag(const UAttributeSet& Set, const FGameplayTag& Tag)
{
    const UAbilitySystemComponent* AbilitySystem = Set.GetOwningAbilitySystemComponent();
    return AbilitySystem && AbilitySystem->HasMatchingGameplayTag(Tag);
}

// The class default object of an effect class; null for no class.
inline const UGameplayEffect* DefaultOf(const TSubclassOf<UGameplayEffect>& Class) { return Class.Get() ? Class.GetDefaultObject() : nullptr; }

// 1 while the owner carries "Effect.Immortality", else 0.
inline float MinimumHealth(const UAttributeSet& Set) { return OwnerHasTag(Set, TAG_Effect_Immortality) ? 1.0f : 0.0f; }
} // namespace VantrelAttributeSets
