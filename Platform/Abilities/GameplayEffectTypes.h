#pragma once
// The small types that effects, their specs, the attribute sets and the ability system share.
#include "Abilities/AttributeSet.h"
#include "Core/Delegate.h"

class UAbilitySystemComponent;
struct FGameplayEffectSpec;

// How a modifier combines with an attribute. Aggregated (duration and infinite effects): see
// UAbilitySystemComponent's aggregation. Executed (instant effects and periods): the base value becomes
// base + m (AddBase, AddFinal), base × m (both multiplies), base ÷ m (DivideAdditive, skipped when |m| ≤ 1e-8),
// m (Override); Max and any other value leave it.
QS_ENUM(EGameplayModOp, uint8, AddBase, MultiplyAdditive, DivideAdditive, Override, MultiplyCompound, AddFinal, Max)

// The base value after one executed modifier, by the rules above.
float ApplyExecutedModifier(float Value, EGameplayModOp Op, float Magnitude);

QS_ENUM(EGameplayEffectDurationType, uint8, Instant, Infinite, HasDuration)
QS_ENUM(EGameplayEffectStackingType, uint8, None, AggregateBySource, AggregateByTarget)
QS_ENUM(EGameplayEffectMagnitudeCalculation, uint8, ScalableFloat, AttributeBased, CustomCalculationClass, SetByCaller)
QS_ENUM(EGameplayEffectAttributeCaptureSource, uint8, Source, Target)

// Which attribute a magnitude reads, of the effect's source or target, and whether it is frozen when captured
// (snapshot) or read live at each evaluation.
struct FGameplayEffectAttributeCaptureDefinition
{
    QS_STRUCT(FGameplayEffectAttributeCaptureDefinition)

    FGameplayEffectAttributeCaptureDefinition() = default;
    FGameplayEffectAttributeCaptureDefinition(FGameplayAttribute InAttribute, EGameplayEffectAttributeCaptureSource InSource, bool bInSnapshot)
        : AttributeToCapture(InAttribute), AttributeSource(InSource), bSnapshot(bInSnapshot)
    {
    }

    FGameplayAttribute AttributeToCapture;
    EGameplayEffectAttributeCaptureSource AttributeSource = EGameplayEffectAttributeCaptureSource::Source;
    bool bSnapshot = false;

    bool operator==(const FGameplayEffectAttributeCaptureDefinition& Other) const
    {
        return AttributeToCapture == Other.AttributeToCapture && AttributeSource == Other.AttributeSource && bSnapshot == Other.bSnapshot;
    }
};

// Names one active effect of one ability system; the default handle names none. Ids rise through the run and are
// never reused, so a stale handle never names a newer effect.
struct FActiveGameplayEffectHandle
{
    int32 Handle = INDEX_NONE;

    FActiveGameplayEffectHandle() = default;
    explicit FActiveGameplayEffectHandle(int32 InHandle, UAbilitySystemComponent* InOwner = nullptr) : Handle(InHandle), Owner(InOwner) {}

    bool IsValid() const { return Handle != INDEX_NONE; }
    // The component that made the handle; null for the invalid handle or once the component is gone.
    UAbilitySystemComponent* GetOwningAbilitySystemComponent() const { return Owner.Get(); }
    void Invalidate() { *this = FActiveGameplayEffectHandle(); }
    bool operator==(const FActiveGameplayEffectHandle& Other) const { return Handle == Other.Handle; }
    bool operator!=(const FActiveGameplayEffectHandle& Other) const { return Handle != Other.Handle; }

private:
    TWeakObjectPtr<UAbilitySystemComponent> Owner;
};

template <>
struct std::hash<FActiveGameplayEffectHandle>
{
    size_t operator()(const FActiveGameplayEffectHandle& H) const noexcept { return std::hash<int32>()(H.Handle); }
};

// One modifier as it executes or aggregates: attribute, operation and the evaluated magnitude.
struct FGameplayModifierEvaluatedData
{
    FGameplayAttribute Attribute;
    EGameplayModOp ModifierOp = EGameplayModOp::AddBase;
    float Magnitude = 0.0f;
    // The active effect it comes from (invalid for instant effects).
    FActiveGameplayEffectHandle Handle;
    bool IsValid = false;
};

// What the set's execute callbacks get: the executing spec, the modifier (writable before it executes) and the
// component the effect executes on.
struct FGameplayEffectModCallbackData
{
    const FGameplayEffectSpec& EffectSpec;
    FGameplayModifierEvaluatedData& EvaluatedData;
    UAbilitySystemComponent& Target;
};

// A change of an attribute's current value. GEModData is the execution that made it (an instant effect or a
// period), null for every other change (base writes, aggregation of duration effects).
struct FOnAttributeChangeData
{
    FGameplayAttribute Attribute;
    float NewValue = 0.0f;
    float OldValue = 0.0f;
    const FGameplayEffectModCallbackData* GEModData = nullptr;
};
using FOnGameplayAttributeValueChange = TMulticastDelegate<void(const FOnAttributeChangeData&)>;
