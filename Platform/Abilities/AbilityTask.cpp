/*
 * Ties a task to its ability and that ability's component through weak pointers, so the queries
 * here answer false or null once the ability is gone.
 */
#include "Abilities/AbilityTask.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAbilityTask, "GameplayAbilities")

void UAbilityTask::InitAbilityTask(UGameplayAbility* OwningAbility)
{
    Ability = OwningAbility;
    UAbilitySystemComponent* System = OwningAbility ? OwningAbility->GetAbilitySystemComponentFromActorInfo() : nullptr;
    AbilitySystemComponent = System;
    InitTask(System);
    if (OwningAbility)
    {
        // Told last, so the ability's handler finds both pointers and the base task already set
        // up.
        OwningAbility->OnGameplayTaskInitialized(*this);
    }
}

bool UAbilityTask::ShouldBroadcastAbilityTaskDelegates() const
{
    const UGameplayAbility* Owner = Ability.Get();
    return !IsFinished() && Owner && Owner->IsActive();
}

AActor* UAbilityTask::GetAvatarActor() const
{
    const UGameplayAbility* Owner = Ability.Get();
    return Owner ? Owner->GetAvatarActorFromActorInfo() : nullptr;
}
