/*
 * Passes attribute lookups made by magnitude calculations and executions on to the effect spec,
 * and finds the two actors of an execution: the target from the component it was given, the source
 * from the instigator in the spec's context. Both lookups leave their evaluation parameters
 * unnamed, so the tags in those have no influence on the result.
 */
#include "Abilities/GameplayModMagnitudeCalculation.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UGameplayModMagnitudeCalculation, "GameplayAbilities")
QS_IMPLEMENT_ABSTRACT_CLASS(UGameplayEffectExecutionCalculation, "GameplayAbilities")

bool UGameplayModMagnitudeCalculation::GetCapturedAttributeMagnitude(const FGameplayEffectAttributeCaptureDefinition& Definition, const FGameplayEffectSpec& Spec,
                                                                    const FAggregatorEvaluateParameters&, float& OutMagnitude) const
{
    return Spec.AttemptCalculateCapturedAttributeMagnitude(Definition, OutMagnitude);
}

AActor* FGameplayEffectCustomExecutionParameters::GetTargetActor() const { return TargetAbilitySystemComponent.GetAvatarActor(); }

AActor* FGameplayEffectCustomExecutionParameters::GetSourceActor() const
{
    const UAbilitySystemComponent* Source = OwningSpec.GetContext().GetInstigatorAbilitySystemComponent();
    // An effect without an instigating ability system has no source actor, so the answer may be
    // null.
    return Source ? Source->GetAvatarActor() : nullptr;
}

bool FGameplayEffectCustomExecutionParameters::AttemptCalculateCapturedAttributeMagnitude(const FGameplayEffectAttributeCaptureDefinition& Definition,
                                                                                         const FAggregatorEvaluateParameters&, float& OutMagnitude) const
{
    return OwningSpec.AttemptCalculateCapturedAttributeMagnitude(Definition, OutMagnitude);
}
