#pragma once
// Watches an attribute against a threshold: reports (matches, value) at activation when the comparison already
// holds, and afterwards whenever the comparison's result changes; with bTriggerOnce the first report ends it.
#include "Abilities/AbilityTask.h"
#include "Abilities/AbilitySystemComponent.h"

QS_ENUM(EWaitAttributeChangeComparison, uint8, None, GreaterThan, LessThan, GreaterThanOrEqualTo, LessThanOrEqualTo, NotEqualTo, ExactlyEqualTo)

class UAbilityTask_WaitAttributeChangeThreshold : public UAbilityTask
{
    QS_CLASS(UAbilityTask_WaitAttributeChangeThreshold, UAbilityTask)
public:
    static UAbilityTask_WaitAttributeChangeThreshold* WaitForAttributeChangeWithComparisonThreshold(UGameplayAbility* OwningAbility, FGameplayAttribute Attribute,
                                                                                                    EWaitAttributeChangeComparison ComparisonType, float ComparisonValue,
                                                                                                    bool bTriggerOnce, AActor* OptionalExternalOwner = nullptr);
    // (the comparison holds, the current value)
    TMulticastDelegate<void(bool, float)> OnChange;

protected:
    void Activate() override;
    void OnDestroy(bool bInOwnerFinished) override;

private:
    bool Matches(float Value) const;
    void Report(bool bMatches, float Value);
    FGameplayAttribute Attribute;
    EWaitAttributeChangeComparison ComparisonType = EWaitAttributeChangeComparison::None;
    float ComparisonValue = 0.0f;
    bool bTriggerOnce = false;
    bool bMatchedLast = false;
    TWeakObjectPtr<UAbilitySystemComponent> Target;
    FDelegateHandle Binding;
};
