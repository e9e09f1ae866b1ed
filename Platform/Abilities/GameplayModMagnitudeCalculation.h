#pragma once
// Calculations an effect names for magnitudes and executions.
//
// UGameplayModMagnitudeCalculation: a custom magnitude, computed from the effect spec and the attributes it captures. It
// keeps no state: its class default object serves every effect that names it (it may also be called directly on
// a transient instance).
//
// UGameplayEffectExecutionCalculation: runs when the effect executes (an instant effect, or a period) and
// outputs modifiers, executed after the definition's own.
#include "Abilities/GameplayEffectSpec.h"
#include "Object/Object.h"

#include <vector>

// The tags an evaluation may consult.
struct FAggregatorEvaluateParameters
{
    const FGameplayTagContainer* SourceTags = nullptr;
    const FGameplayTagContainer* TargetTags = nullptr;
};

class UGameplayModMagnitudeCalculation : public UObject
{
    QS_CLASS(UGameplayModMagnitudeCalculation, UObject)
public:
    // The base magnitude, before the coefficient and the additions; the base answers 0.
    virtual float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const { return 0.0f; }
    const std::vector<FGameplayEffectAttributeCaptureDefinition>& GetAttributeCaptureDefinitions() const { return RelevantAttributesToCapture; }

    // The captured attribute's value (live without snapshot); false with 0 when the effect spec did not capture it.
    bool GetCapturedAttributeMagnitude(const FGameplayEffectAttributeCaptureDefinition& Definition, const FGameplayEffectSpec& Spec,
                                       const FAggregatorEvaluateParameters& EvaluationParameters, float& OutMagnitude) const;
    // The effect spec's set-by-caller value, or the default (without a warning) when it has none.
    float GetSetByCallerMagnitudeByTag(const FGameplayEffectSpec& Spec, const FGameplayTag& Tag, float DefaultValue = 0.0f) const
    {
        return Spec.GetSetByCallerMagnitude(Tag, false, DefaultValue);
    }

protected:
    std::vector<FGameplayEffectAttributeCaptureDefinition> RelevantAttributesToCapture;
};


// What an execution is given. The owning spec is the executing spec itself (for a duration effect, the active
// entry's own copy) and is handed over mutable: an execution may keep its own running values in it (set-by-caller
// magnitudes) for its later periods.
struct FGameplayEffectCustomExecutionParameters
{
    FGameplayEffectSpec& OwningSpec;
    UAbilitySystemComponent& TargetAbilitySystemComponent;

    FGameplayEffectSpec& GetOwningSpec() const { return OwningSpec; }
    UAbilitySystemComponent* GetTargetAbilitySystemComponent() const { return &TargetAbilitySystemComponent; }
    AActor* GetTargetActor() const;
    AActor* GetSourceActor() const;
    // The captured attribute's value (live without snapshot); false with 0 when not captured.
    bool AttemptCalculateCapturedAttributeMagnitude(const FGameplayEffectAttributeCaptureDefinition& Definition, const FAggregatorEvaluateParameters& Parameters,
                                                    float& OutMagnitude) const;
};

// The modifiers an execution outputs, in order.
struct FGameplayEffectCustomExecutionOutput
{
    void AddOutputModifier(const FGameplayModifierEvaluatedData& Modifier) { OutputModifiers.push_back(Modifier); }
    const std::vector<FGameplayModifierEvaluatedData>& GetOutputModifiers() const { return OutputModifiers; }

private:
    std::vector<FGameplayModifierEvaluatedData> OutputModifiers;
};

class UGameplayEffectExecutionCalculation : public UObject
{
    QS_CLASS(UGameplayEffectExecutionCalculation, UObject)
public:
    virtual void Execute(const FGameplayEffectCustomExecutionParameters& ExecutionParams, FGameplayEffectCustomExecutionOutput& OutExecutionOutput) const = 0;
    const std::vector<FGameplayEffectAttributeCaptureDefinition>& GetAttributeCaptureDefinitions() const { return RelevantAttributesToCapture; }

protected:
    std::vector<FGameplayEffectAttributeCaptureDefinition> RelevantAttributesToCapture;
};
