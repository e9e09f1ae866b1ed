#pragma once
// A gameplay effect: a data class, used through its class default object, that describes a change of a
// character's attributes and tags: instant (executed once into base values), for a duration or infinite (its
// modifiers aggregated into current values while it is active, or executed every period), with stacking rules,
// asset tags, and components (sub-objects) that add behaviour and data.
#include "Abilities/GameplayEffectTypes.h"
#include "Content/CurveTable.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UGameplayEffect;
class UGameplayModMagnitudeCalculation;
class UGameplayEffectExecutionCalculation;
struct FActiveGameplayEffectsContainer;
struct FGameplayEffectSpec;

// A value, optionally scaled by a curve-table row evaluated at a level: Value × row(level).
struct FScalableFloat
{
    QS_STRUCT(FScalableFloat)

    FScalableFloat() = default;
    FScalableFloat(float InValue) : Value(InValue) {}

    float Value = 0.0f;
    FCurveTableRowHandle Curve;

    // Value without the curve (what is readable without a level).
    float GetValue() const { return Value; }
    // Value × the row at the level; a missing row leaves Value.
    float GetValueAtLevel(float Level) const;
};

// Coefficient × (PreMultiplyAdditiveValue + the captured attribute) + PostMultiplyAdditiveValue.
struct FAttributeBasedFloat
{
    QS_STRUCT(FAttributeBasedFloat)

    FScalableFloat Coefficient = 1.0f;
    FScalableFloat PreMultiplyAdditiveValue;
    FScalableFloat PostMultiplyAdditiveValue;
    FGameplayEffectAttributeCaptureDefinition BackingAttribute;
};

// Coefficient × (PreMultiplyAdditiveValue + the calculation's base magnitude) + PostMultiplyAdditiveValue.
struct FCustomCalculationBasedFloat
{
    QS_STRUCT(FCustomCalculationBasedFloat)

    TSubclassOf<UGameplayModMagnitudeCalculation> CalculationClassMagnitude;
    FScalableFloat Coefficient = 1.0f;
    FScalableFloat PreMultiplyAdditiveValue;
    FScalableFloat PostMultiplyAdditiveValue;
};

// A magnitude the effect spec's maker sets, under a tag or (without a valid tag) a name.
struct FSetByCallerFloat
{
    QS_STRUCT(FSetByCallerFloat)

    FName DataName;
    FGameplayTag DataTag;
};

// How one magnitude (a modifier's, or an effect's duration) is computed.
struct FGameplayEffectModifierMagnitude
{
    QS_STRUCT(FGameplayEffectModifierMagnitude)

    FGameplayEffectModifierMagnitude() = default;
    FGameplayEffectModifierMagnitude(const FScalableFloat& Value) : ScalableFloatMagnitude(Value) {}
    FGameplayEffectModifierMagnitude(const FSetByCallerFloat& SetByCaller)
        : MagnitudeCalculationType(EGameplayEffectMagnitudeCalculation::SetByCaller), SetByCallerMagnitude(SetByCaller)
    {
    }

    EGameplayEffectMagnitudeCalculation MagnitudeCalculationType = EGameplayEffectMagnitudeCalculation::ScalableFloat;
    FScalableFloat ScalableFloatMagnitude;
    FAttributeBasedFloat AttributeBasedMagnitude;
    FCustomCalculationBasedFloat CustomMagnitude;
    FSetByCallerFloat SetByCallerMagnitude;

    // The value of a scalable float at the level (without a spec); false for the other kinds.
    bool GetStaticMagnitudeIfPossible(float InLevel, float& OutMagnitude) const;
    // Evaluates on the effect spec without applying anything: nothing is executed, recorded or broadcast. A missing
    // set-by-caller value gives DefaultSetByCaller (reported only with bWarnIfSetByCallerFail).
    bool AttemptCalculateMagnitude(const FGameplayEffectSpec& Spec, float& OutMagnitude, bool bWarnIfSetByCallerFail = true, float DefaultSetByCaller = 0.0f) const;
};

// One modifier of an effect, in its authored order.
struct FGameplayModifierInfo
{
    QS_STRUCT(FGameplayModifierInfo)

    FGameplayAttribute Attribute;
    EGameplayModOp ModifierOp = EGameplayModOp::AddBase;
    FGameplayEffectModifierMagnitude ModifierMagnitude;
};

// One execution of an effect: its calculation class.
struct FGameplayEffectExecutionDefinition
{
    QS_STRUCT(FGameplayEffectExecutionDefinition)

    TSubclassOf<UGameplayEffectExecutionCalculation> CalculationClass;
};

// A piece of an effect's behaviour or data; its outer is the effect. The hooks run for every application and
// every execution (an instant effect, or a period) of the effect.
class UGameplayEffectComponent : public UObject
{
    QS_CLASS(UGameplayEffectComponent, UObject)
public:
    UGameplayEffect* GetOwner() const;
    virtual void OnGameplayEffectApplied(FActiveGameplayEffectsContainer& ActiveGEContainer, FGameplayEffectSpec& GESpec) const {}
    virtual void OnGameplayEffectExecuted(FActiveGameplayEffectsContainer& ActiveGEContainer, FGameplayEffectSpec& GESpec) const {}
};

// What the interface shows of an effect; games derive their own kinds.
class UGameplayEffectUIData : public UGameplayEffectComponent
{
    QS_CLASS(UGameplayEffectUIData, UGameplayEffectComponent)
};

// The tags an active effect grants its target while it is active.
class UTargetTagsGameplayEffectComponent : public UGameplayEffectComponent
{
    QS_CLASS(UTargetTagsGameplayEffectComponent, UGameplayEffectComponent)
public:
    FGameplayTagContainer GrantedTags;
};

// The tags the effect itself carries (queries and removals find effects by them), in their authored order.
class UAssetTagsGameplayEffectComponent : public UGameplayEffectComponent
{
    QS_CLASS(UAssetTagsGameplayEffectComponent, UGameplayEffectComponent)
public:
    FGameplayTagContainer AssetTags;
};

class UGameplayEffect : public UObject
{
    QS_CLASS(UGameplayEffect, UObject)
public:
    // The first component of the class (or of a subclass), or null.
    UGameplayEffectComponent* FindComponent(const UClass* ComponentClass) const;
    template <typename T>
    T* FindComponent() const
    {
        return static_cast<T*>(FindComponent(T::StaticClass()));
    }
    // The first component of the class, made (owned by this effect) when there is none.
    template <typename T>
    T& FindOrAddComponent()
    {
        if (T* Found = FindComponent<T>())
        {
            return *Found;
        }
        return *AddComponent<T>();
    }
    // Creates a component of the class owned by this effect and adds it.
    template <typename T>
    T* AddComponent()
    {
        T* Component = NewObject<T>(this);
        GEComponents.push_back(Component);
        return Component;
    }

    // The asset tags, in authored order, and the granted tags (of their components; empty without them).
    const FGameplayTagContainer& GetAssetTags() const;
    const FGameplayTagContainer& GetGrantedTags() const;

    EGameplayEffectDurationType DurationPolicy = EGameplayEffectDurationType::Instant;
    // Seconds, for HasDuration.
    FGameplayEffectModifierMagnitude DurationMagnitude;
    // Seconds between executions; 0 or less: not periodic.
    FScalableFloat Period;
    // A periodic effect executes once when applied, before its first period.
    bool bExecutePeriodicEffectOnApplication = true;
    std::vector<FGameplayModifierInfo> Modifiers;
    std::vector<FGameplayEffectExecutionDefinition> Executions;
    EGameplayEffectStackingType StackingType = EGameplayEffectStackingType::None;
    // Stacks an aggregated effect may reach; 0: no limit.
    int32 StackLimitCount = 0;
    // Cues executed at each execution and added while the effect is active.
    FGameplayTagContainer GameplayCueTags;
    // Content lists them inline: "GEComponents": [{"Class": "StatusEffectUIData", ...}].
    std::vector<UGameplayEffectComponent*> GEComponents;
};
