#include "Animation/OstraCharacterAnimInstance.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraCharacterAnimInstance, "OstraLocomotion", [](auto& C) {
    QS_PROPERTY(C, AbilitySystemComponent);
    QS_PROPERTY(C, GameplayTagPropertyMap);
})

void UOstraCharacterAnimInstance::InitializeWithAbilitySystem(UAbilitySystemComponent* InAbilitySystemComponent)
{
    AbilitySystemComponent = InAbilitySystemComponent;
    GameplayTagPropertyMap.Initialize(this, InAbilitySystemComponent);
}
