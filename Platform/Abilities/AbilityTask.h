#pragma once
// A gameplay task that an ability runs: it acts for the ability's avatar, ticks with the ability's system,
// and ends when the ability ends.
#include "Abilities/GameplayTask.h"

class AActor;
class UAbilitySystemComponent;
class UGameplayAbility;

class UAbilityTask : public UGameplayTask
{
    QS_CLASS(UAbilityTask, UGameplayTask)
public:
    // A task of the class for the ability (null without an ability).
    template <typename T>
    static T* NewAbilityTask(UGameplayAbility* OwningAbility, FName InstanceName = NAME_None)
    {
        T* Task = NewObject<T>(OwningAbility, T::StaticClass(), InstanceName);
        if (Task)
        {
            Task->InitAbilityTask(OwningAbility);
        }
        return Task;
    }

    // The task's delegates may still fire: the task has not ended, and its ability lives and runs.
    bool ShouldBroadcastAbilityTaskDelegates() const;
    AActor* GetAvatarActor() const;
    UGameplayAbility* GetAbility() const { return Ability.Get(); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const { return AbilitySystemComponent.Get(); }

private:
    void InitAbilityTask(UGameplayAbility* OwningAbility);
    TWeakObjectPtr<UGameplayAbility> Ability;
    TWeakObjectPtr<UAbilitySystemComponent> AbilitySystemComponent;
};
