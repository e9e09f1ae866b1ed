#pragma once
// A gameplay effect: a data class describing a change applied to a character's attributes and tags. Its
// behaviour is put together from components (UI data, granted tags, ...), sub-objects of the effect.
#include "Object/Object.h"

#include <vector>

class UGameplayEffect;

// A piece of an effect's behaviour or data; its outer is the effect.
class UGameplayEffectComponent : public UObject
{
    QS_CLASS(UGameplayEffectComponent, UObject)
public:
    UGameplayEffect* GetOwner() const;
};

// What the interface shows of an effect; games derive their own kinds.
class UGameplayEffectUIData : public UGameplayEffectComponent
{
    QS_CLASS(UGameplayEffectUIData, UGameplayEffectComponent)
};

class UGameplayEffect : public UObject
{
    QS_CLASS(UGameplayEffect, UObject)
public:
    // The first component of the class (or of a subclass), or null.
    UGameplayEffectComponent* FindComponent(const UClass* ComponentClass) const;
    template <typename T>
    T* FindComponent() const
    {
        return static_cast<T*>(FindComponent(T::StaticClass()));
    }
    // Creates a component of the class owned by this effect and adds it.
    template <typename T>
    T* AddComponent()
    {
        T* Component = NewObject<T>(this);
        GEComponents.push_back(Component);
        return Component;
    }

    // Content lists them inline: "GEComponents": [{"Class": "StatusEffectUIData", ...}].
    std::vector<UGameplayEffectComponent*> GEComponents;
};
