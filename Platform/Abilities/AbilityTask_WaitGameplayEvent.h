#pragma once
// Waits for gameplay events of exactly one tag on the ability's component (or an external target's): each one
// reaches EventReceived with its payload, after the abilities it triggers; with OnlyTriggerOnce the first ends the
// task.
#include "Abilities/AbilityTask.h"
#include "Abilities/AbilitySystemComponent.h"

class UAbilityTask_WaitGameplayEvent : public UAbilityTask
{
    QS_CLASS(UAbilityTask_WaitGameplayEvent, UAbilityTask)
public:
    static UAbilityTask_WaitGameplayEvent* WaitGameplayEvent(UGameplayAbility* OwningAbility, FGameplayTag EventTag, AActor* OptionalExternalTarget = nullptr,
                                                             bool OnlyTriggerOnce = false);
    TMulticastDelegate<void(FGameplayEventData)> EventReceived;

protected:
    void Activate() override;
    void OnDestroy(bool bInOwnerFinished) override;

private:
    FGameplayTag Tag;
    TWeakObjectPtr<UAbilitySystemComponent> Target;
    bool bOnlyTriggerOnce = false;
    FDelegateHandle Binding;
};
