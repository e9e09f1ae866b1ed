#pragma once
// Waits for the owned tags of the ability's component (or an external target's) to satisfy a tag query, or to stop
// satisfying it: fires at once on activation when the condition already holds, then each time it comes to hold
// again; with bOnlyTriggerOnce the first firing ends it. An empty query never matches.
#include "Abilities/AbilityTask.h"
#include "Abilities/AbilitySystemComponent.h"

QS_ENUM(EWaitGameplayTagQueryTriggerCondition, uint8, WhenTrue, WhenFalse)

class UAbilityTask_WaitGameplayTagQuery : public UAbilityTask
{
    QS_CLASS(UAbilityTask_WaitGameplayTagQuery, UAbilityTask)
public:
    static UAbilityTask_WaitGameplayTagQuery* WaitGameplayTagQuery(UGameplayAbility* OwningAbility, const FGameplayTagQuery& TagQuery,
                                                                   AActor* OptionalExternalTarget = nullptr,
                                                                   EWaitGameplayTagQueryTriggerCondition TriggerCondition = EWaitGameplayTagQueryTriggerCondition::WhenTrue,
                                                                   bool bOnlyTriggerOnce = false);
    TMulticastDelegate<void()> Triggered;

protected:
    void Activate() override;
    void OnDestroy(bool bInOwnerFinished) override;

private:
    bool ConditionHolds() const;
    void Evaluate();
    FGameplayTagQuery TagQuery;
    EWaitGameplayTagQueryTriggerCondition TriggerCondition = EWaitGameplayTagQueryTriggerCondition::WhenTrue;
    bool bOnlyTriggerOnce = false;
    bool bHeldLast = false;
    TWeakObjectPtr<UAbilitySystemComponent> Target;
    FDelegateHandle Binding;
};
