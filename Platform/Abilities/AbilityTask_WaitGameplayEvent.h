#pragma once
// Waits for gameplay events of one tag on the ability's component (or an external target's): exactly that tag, or
// with OnlyMatchExact false that tag and every tag below it. Each one reaches EventReceived with its payload (whose
// EventTag is the event's own tag), after the abilities it triggers; with OnlyTriggerOnce the first ends the task.
#include "Abilities/AbilityTask.h"
#include "Abilities/AbilitySystemComponent.h"

class UAbilityTask_WaitGameplayEvent : public UAbilityTask
{
    QS_CLASS(UAbilityTask_WaitGameplayEvent, UAbilityTask)
public:
    static UAbilityTask_WaitGameplayEvent* WaitGameplayEvent(UGameplayAbility* OwningAbility, FGameplayTag EventTag, AActor* OptionalExternalTarget = nullptr,
                                                             bool OnlyTriggerOnce = false, bool OnlyMatchExact = true);
    TMulticastDelegate<void(FGameplayEventData)> EventReceived;

protected:
    void Activate() override;
    void OnDestroy(bool bInOwnerFinished) override;

private:
    FGameplayTag Tag;
    TWeakObjectPtr<UAbilitySystemComponent> Target;
    bool bOnlyTriggerOnce = false;
    bool bOnlyMatchExact = true;
    void Receive(const FGameplayEventData& Payload);
    FDelegateHandle Binding;
};
