/*
 * Tries to activate the ability through its own spec handle as soon as its avatar is set, if there
 * is an ability system component.
 */
#include "Abilities/PassiveGameplayAbility.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPassiveGameplayAbility, "Quillstone")

void UPassiveGameplayAbility::OnAvatarSet(const FGameplayAbilityActorInfo* ActorInfo, const FGameplayAbilitySpec& Spec)
{
    if (UAbilitySystemComponent* Abilities = ActorInfo ? ActorInfo->AbilitySystemComponent.Get() : nullptr)
    {
        Abilities->TryActivateAbility(Spec.Handle, false);
    }
}
