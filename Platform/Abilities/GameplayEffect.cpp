#include "Abilities/GameplayEffect.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UGameplayEffectComponent, "GameplayAbilities")
QS_IMPLEMENT_CLASS(UGameplayEffectUIData, "GameplayAbilities")
QS_IMPLEMENT_CLASS(UGameplayEffect, "GameplayAbilities", [](auto& C) {
    QS_PROPERTY(C, GEComponents, EPropertyFlags::Instanced);
})

UGameplayEffect* UGameplayEffectComponent::GetOwner() const { return Cast<UGameplayEffect>(GetOuter()); }

UGameplayEffectComponent* UGameplayEffect::FindComponent(const UClass* ComponentClass) const
{
    for (UGameplayEffectComponent* Component : GEComponents)
    {
        if (Component && IsValid(Component) && Component->IsA(ComponentClass))
        {
            return Component;
        }
    }
    return nullptr;
}
