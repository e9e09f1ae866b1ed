/*
 * Registers the gameplay effect types with their properties, and works out modifier magnitudes and
 * effect tags from that data. A modifier's magnitude comes from one of four sources chosen by its
 * calculation type, with the scalable floats read at the spec's level. An effect's asset and
 * granted tags are not stored on the effect itself but on components in its GEComponents list,
 * which FindComponent searches by class.
 */
#include "Abilities/GameplayEffect.h"
#include "Abilities/AbilitiesLog.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Abilities/GameplayModMagnitudeCalculation.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FScalableFloat, "GameplayAbilities", [](auto& S) {
    QS_PROPERTY(S, Value);
    QS_PROPERTY(S, Curve);
})
QS_IMPLEMENT_STRUCT(FGameplayEffectAttributeCaptureDefinition, "GameplayAbilities", [](auto& S) {
    QS_PROPERTY(S, AttributeToCapture);
    QS_PROPERTY(S, AttributeSource);
    QS_PROPERTY(S, bSnapshot);
})
QS_IMPLEMENT_STRUCT(FAttributeBasedFloat, "GameplayAbilities", [](auto& S) {
    QS_PROPERTY(S, Coefficient);
    QS_PROPERTY(S, PreMultiplyAdditiveValue);
    QS_PROPERTY(S, PostMultiplyAdditiveValue);
    QS_PROPERTY(S, BackingAttribute);
})
QS_IMPLEMENT_STRUCT(FCustomCalculationBasedFloat, "GameplayAbilities", [](auto& S) {
    QS_PROPERTY(S, CalculationClassMagnitude);
    QS_PROPERTY(S, Coefficient);
    QS_PROPERTY(S, PreMultiplyAdditiveValue);
    QS_PROPERTY(S, PostMultiplyAdditiveValue);
})
QS_IMPLEMENT_STRUCT(FSetByCallerFloat, "GameplayAbilities", [](auto& S) {
    QS_PROPERTY(S, DataName);
    QS_PROPERTY(S, DataTag);
})
QS_IMPLEMENT_STRUCT(FGameplayEffectModifierMagnitude, "GameplayAbilities", [](auto& S) {
    QS_PROPERTY(S, MagnitudeCalculationType);
    QS_PROPERTY(S, ScalableFloatMagnitude);
    QS_PROPERTY(S, AttributeBasedMagnitude);
    QS_PROPERTY(S, CustomMagnitude);
    QS_PROPERTY(S, SetByCallerMagnitude);
})
QS_IMPLEMENT_STRUCT(FGameplayModifierInfo, "GameplayAbilities", [](auto& S) {
    QS_PROPERTY(S, Attribute);
    QS_PROPERTY(S, ModifierOp);
    QS_PROPERTY(S, ModifierMagnitude);
})
QS_IMPLEMENT_STRUCT(FGameplayEffectExecutionDefinition, "GameplayAbilities", [](auto& S) { QS_PROPERTY(S, CalculationClass); })
QS_IMPLEMENT_CLASS(UGameplayEffectComponent, "GameplayAbilities")
QS_IMPLEMENT_CLASS(UGameplayEffectUIData, "GameplayAbilities")
QS_IMPLEMENT_CLASS(UTargetTagsGameplayEffectComponent, "GameplayAbilities", [](auto& C) { QS_PROPERTY(C, GrantedTags); })
QS_IMPLEMENT_CLASS(UAssetTagsGameplayEffectComponent, "GameplayAbilities", [](auto& C) { QS_PROPERTY(C, AssetTags); })
QS_IMPLEMENT_CLASS(UGameplayEffect, "GameplayAbilities", [](auto& C) {
    QS_PROPERTY(C, DurationPolicy);
    QS_PROPERTY(C, DurationMagnitude);
    QS_PROPERTY(C, Period);
    QS_PROPERTY(C, bExecutePeriodicEffectOnApplication);
    QS_PROPERTY(C, Modifiers);
    QS_PROPERTY(C, Executions);
    QS_PROPERTY(C, StackingType);
    QS_PROPERTY(C, StackLimitCount);
    QS_PROPERTY(C, GameplayCueTags);
    QS_PROPERTY(C, GEComponents, EPropertyFlags::Instanced);
})

float FScalableFloat::GetValueAtLevel(float Level) const
{
    // Without a curve the value is the same at every level.
    if (Curve.IsNull())
    {
        return Value;
    }
    float Scale = 1.0f;
    // The curve gives a factor, not the final number: Value 10 with a curve reading of 1.5 gives
    // 15. If the curve cannot be evaluated, the plain 10 is used.
    return Curve.Eval(Level, Scale, "FScalableFloat::GetValueAtLevel") ? Value * Scale : Value;
}

// Answers only for magnitudes that need no spec, just a level. For the other types it returns
// false and leaves OutMagnitude untouched, so the caller must check the result.
bool FGameplayEffectModifierMagnitude::GetStaticMagnitudeIfPossible(float InLevel, float& OutMagnitude) const
{
    if (MagnitudeCalculationType != EGameplayEffectMagnitudeCalculation::ScalableFloat)
    {
        return false;
    }
    OutMagnitude = ScalableFloatMagnitude.GetValueAtLevel(InLevel);
    return true;
}

// Computes the magnitude for a spec and writes OutMagnitude on each path, including those that
// return false. The two set-by-caller arguments matter only to that type.
bool FGameplayEffectModifierMagnitude::AttemptCalculateMagnitude(const FGameplayEffectSpec& Spec, float& OutMagnitude, bool bWarnIfSetByCallerFail,
                                                                 float DefaultSetByCaller) const
{
    const float Level = Spec.GetLevel();
    switch (MagnitudeCalculationType)
    {
    case EGameplayEffectMagnitudeCalculation::ScalableFloat:
        OutMagnitude = ScalableFloatMagnitude.GetValueAtLevel(Level);
        return true;
    case EGameplayEffectMagnitudeCalculation::AttributeBased:
    {
        const FAttributeBasedFloat& Based = AttributeBasedMagnitude;
        float Captured = 0.0f;
        // The result of the capture is not checked: Captured starts at 0, and the case returns
        // true either way.
        Spec.AttemptCalculateCapturedAttributeMagnitude(Based.BackingAttribute, Captured);
        // With coefficient 2, pre-add 3, captured 10 and post-add 5 this gives 2 * (3 + 10) + 5 =
        // 31. The pre-add is scaled by the coefficient, the post-add is not.
        OutMagnitude = Based.Coefficient.GetValueAtLevel(Level) * (Based.PreMultiplyAdditiveValue.GetValueAtLevel(Level) + Captured) +
                       Based.PostMultiplyAdditiveValue.GetValueAtLevel(Level);
        return true;
    }
    case EGameplayEffectMagnitudeCalculation::CustomCalculationClass:
    {
        const FCustomCalculationBasedFloat& Custom = CustomMagnitude;
        // The calculation runs on its class default object, so no instance is made and it has no
        // state of its own per effect.
        const UGameplayModMagnitudeCalculation* Calculation = Custom.CalculationClassMagnitude ? GetDefault<UGameplayModMagnitudeCalculation>(Custom.CalculationClassMagnitude.Get()) : nullptr;
        const float Base = Calculation ? Calculation->CalculateBaseMagnitude(Spec) : 0.0f;
        OutMagnitude = Custom.Coefficient.GetValueAtLevel(Level) * (Custom.PreMultiplyAdditiveValue.GetValueAtLevel(Level) + Base) +
                       Custom.PostMultiplyAdditiveValue.GetValueAtLevel(Level);
        // Without a calculation class the formula still runs with a base of 0, so OutMagnitude
        // holds the additive parts, but false tells the caller that no calculation took place.
        return Calculation != nullptr;
    }
    case EGameplayEffectMagnitudeCalculation::SetByCaller:
        // A valid tag takes precedence, and the name is used only without one. True is returned
        // whatever the lookup yields, so the result does not tell whether a value had been set.
        OutMagnitude = SetByCallerMagnitude.DataTag.IsValid() ? Spec.GetSetByCallerMagnitude(SetByCallerMagnitude.DataTag, bWarnIfSetByCallerFail, DefaultSetByCaller)
                                                              : Spec.GetSetByCallerMagnitude(SetByCallerMagnitude.DataName, bWarnIfSetByCallerFail, DefaultSetByCaller);
        return true;
    }
    // Reached only when the type matches none of the cases.
    OutMagnitude = 0.0f;
    return false;
}

// Relies on the component having been created with its effect as the outer; with any other outer
// this is null.
UGameplayEffect* UGameplayEffectComponent::GetOwner() const { return Cast<UGameplayEffect>(GetOuter()); }

// Returns the first match in list order, subclasses included. Null or invalid entries are skipped,
// and null means that there is no such component.
UGameplayEffectComponent* UGameplayEffect::FindComponent(const UClass* ComponentClass) const
{
    for (UGameplayEffectComponent* Component : GEComponents)
    {
        if (Component && IsValid(Component) && Component->IsA(ComponentClass))
        {
            return Component;
        }
    }
    return nullptr;
}

// Only the first asset tags component counts; tags of a second one are not merged in. The
// reference points into that component, or to the shared empty container, so copy it if it must
// outlive the effect.
const FGameplayTagContainer& UGameplayEffect::GetAssetTags() const
{
    const auto* Tags = FindComponent<UAssetTagsGameplayEffectComponent>();
    return Tags ? Tags->AssetTags : FGameplayTagContainer::EmptyContainer;
}

// Follows the same first-component rule as GetAssetTags, but reads the tags the effect gives its
// target.
const FGameplayTagContainer& UGameplayEffect::GetGrantedTags() const
{
    const auto* Tags = FindComponent<UTargetTagsGameplayEffectComponent>();
    return Tags ? Tags->GrantedTags : FGameplayTagContainer::EmptyContainer;
}
