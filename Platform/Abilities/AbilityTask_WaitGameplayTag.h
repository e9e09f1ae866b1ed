#pragma once
// Waits for a tag to be added to (carried by) or removed from the ability's component (or an external target's).
// Fires at once on activation when the wait is already satisfied; with OnlyTriggerOnce the first firing ends it.
#include "Abilities/AbilityTask.h"
#include "Abilities/AbilitySystemComponent.h"

class UAbilityTask_WaitGameplayTag : public UAbilityTask
{
    QS_CLASS(UAbilityTask_WaitGameplayTag, UAbilityTask)
public:
    FGameplayTag Tag;
    bool bOnlyTriggerOnce = false;

protected:
    void Activate() override;
    void OnDestroy(bool bInOwnerFinished) override;
    // The wait is satisfied by this count of the tag (with the tags below it).
    virtual bool IsSatisfiedBy(int32 Count) const = 0;
    virtual void Broadcast() = 0;
    void Init(FGameplayTag InTag, AActor* OptionalExternalTarget, bool bInOnlyTriggerOnce);

private:
    void Fire();
    TWeakObjectPtr<UAbilitySystemComponent> Target;
    FDelegateHandle Binding;
};

class UAbilityTask_WaitGameplayTagAdded : public UAbilityTask_WaitGameplayTag
{
    QS_CLASS(UAbilityTask_WaitGameplayTagAdded, UAbilityTask_WaitGameplayTag)
public:
    static UAbilityTask_WaitGameplayTagAdded* WaitGameplayTagAdd(UGameplayAbility* OwningAbility, FGameplayTag Tag, AActor* OptionalExternalTarget = nullptr,
                                                                 bool OnlyTriggerOnce = false);
    TMulticastDelegate<void()> Added;

protected:
    bool IsSatisfiedBy(int32 Count) const override { return Count > 0; }
    void Broadcast() override { Added.Broadcast(); }
};

class UAbilityTask_WaitGameplayTagRemoved : public UAbilityTask_WaitGameplayTag
{
    QS_CLASS(UAbilityTask_WaitGameplayTagRemoved, UAbilityTask_WaitGameplayTag)
public:
    static UAbilityTask_WaitGameplayTagRemoved* WaitGameplayTagRemove(UGameplayAbility* OwningAbility, FGameplayTag Tag, AActor* OptionalExternalTarget = nullptr,
                                                                      bool OnlyTriggerOnce = false);
    TMulticastDelegate<void()> Removed;

protected:
    bool IsSatisfiedBy(int32 Count) const override { return Count == 0; }
    void Broadcast() override { Removed.Broadcast(); }
};
