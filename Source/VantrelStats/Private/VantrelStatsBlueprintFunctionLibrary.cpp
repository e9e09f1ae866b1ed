/*
 * Answers questions about a gameplay effect class without applying it: which attributes it would
 * change and by how much, how long it would last, and whether it counts as food. The first two
 * build a spec in which the given component is both source and target, so magnitudes that depend
 * on its attributes or tags come out as they would for that owner. The food test needs no
 * component and reads the class defaults alone.
 */
#include "VantrelStatsBlueprintFunctionLibrary.h"
#include "Calculations/MMC_BuffValues.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FCustomAttributeModifier, "VantrelStats", [](auto& S) {
    QS_PROPERTY(S, Attribute);
    QS_PROPERTY(S, Modifier);
})
QS_IMPLEMENT_STRUCT(FEffectDurationData, "VantrelStats", [](auto& S) {
    QS_PROPERTY(S, DurationType);
    QS_PROPERTY(S, RealTimeSeconds);
    QS_PROPERTY(S, TimeSegments);
})
QS_IMPLEMENT_CLASS(UVantrelStatsBlueprintFunctionLibrary, "VantrelStats")

namespace
{
// Returns the class's default object, or null if the component or class is missing or the class
// isn't a gameplay effect. Callers rely on a non-null result to dereference the component.
const UGameplayEffect* EffectDefaults(UAbilitySystemComponent* Component, const TSubclassOf<UGameplayEffect>& EffectClass)
{
    const UClass* Class = EffectClass.Get();
    return Component && Class && Class->IsChildOf(UGameplayEffect::StaticClass()) ? GetDefault<UGameplayEffect>(Class) : nullptr;
}

// The effect spec the component makes for itself, with its own attributes and tags captured as the target's.
std::shared_ptr<FGameplayEffectSpec> MakePreviewSpec(UAbilitySystemComponent& Component, const TSubclassOf<UGameplayEffect>& EffectClass)
{
    FGameplayEffectSpecHandle Handle = Component.MakeOutgoingSpec(EffectClass, 1.0f, Component.MakeEffectContext());
    // The spec may not have been made; the null pointer is then passed on and both callers test
    // for it.
    if (Handle.Data)
    {
        // An effect normally captures its target on application. As this spec is never applied,
        // the target side is filled in by hand for magnitudes that read it.
        Handle.Data->CapturedTargetTags = Component.GetOwnedGameplayTags();
        Handle.Data->CaptureAttributes(&Component, EGameplayEffectAttributeCaptureSource::Target);
    }
    return Handle.Data;
}
} // namespace

// Appends to OutArray without clearing it, so several effects can be gathered into one list. The
// result is true if the list holds entries at the end, including those the caller passed in; the
// early failures return false whatever it holds.
bool UVantrelStatsBlueprintFunctionLibrary::CollectGameplayEffectParameters(UAbilitySystemComponent* AbilitySystemComponent,
                                                                            TSubclassOf<UGameplayEffect> GameplayEffectClass,
                                                                            std::vector<FCustomAttributeModifier>& OutArray, float DefaultSetbyCaller)
{
    const UGameplayEffect* Effect = EffectDefaults(AbilitySystemComponent, GameplayEffectClass);
    if (!Effect)
    {
        return false;
    }
    const std::shared_ptr<FGameplayEffectSpec> Spec = MakePreviewSpec(*AbilitySystemComponent, GameplayEffectClass);
    if (!Spec)
    {
        return false;
    }
    for (const FGameplayModifierInfo& Modifier : Effect->Modifiers)
    {
        float Magnitude = 0.0f;
        // DefaultSetbyCaller stands in for magnitudes that the caller would normally set on the
        // spec. Modifiers that can't be calculated or come out as 0 are left out of the list.
        if (!Modifier.ModifierMagnitude.AttemptCalculateMagnitude(*Spec, Magnitude, false, DefaultSetbyCaller) || Magnitude == 0.0f)
        {
            continue;
        }
        // Entries are matched by attribute alone, so an attribute appears once however many
        // modifiers of the effect touch it.
        auto It = std::find_if(OutArray.begin(), OutArray.end(), [&](const FCustomAttributeModifier& Entry) { return Entry.Attribute == Modifier.Attribute; });
        if (It == OutArray.end())
        {
            // A new entry stores a multiplier as its distance from 1, so 1.2 is listed as 0.2;
            // other operations keep their magnitude.
            OutArray.push_back({Modifier.Attribute, Modifier.ModifierOp == EGameplayModOp::MultiplyAdditive ? Magnitude - 1.0f : Magnitude});
        }
        else
        {
            It->Modifier += Magnitude;
        }
    }
    return !OutArray.empty();
}

// Reports the duration at effect level 1. Invalid input and instant effects return the
// default-constructed struct, so a caller can't tell the two apart.
FEffectDurationData UVantrelStatsBlueprintFunctionLibrary::GetEffectDuration(UAbilitySystemComponent* AbilitySystemComponent, TSubclassOf<UGameplayEffect> GameplayEffectClass)
{
    FEffectDurationData Duration;
    const UGameplayEffect* Effect = EffectDefaults(AbilitySystemComponent, GameplayEffectClass);
    if (!Effect || Effect->DurationPolicy == EGameplayEffectDurationType::Instant)
    {
        return Duration;
    }
    const std::shared_ptr<FGameplayEffectSpec> Spec = MakePreviewSpec(*AbilitySystemComponent, GameplayEffectClass);
    float Seconds = 1.0f;
    if (!Spec || !Effect->DurationMagnitude.AttemptCalculateMagnitude(*Spec, Seconds, false, 0.0f))
    {
        // A failed calculation may have written to Seconds, so the fallback of 1 is set again.
        Seconds = 1.0f;
    }
    // Instant effects have already returned, so whatever isn't HasDuration is infinite.
    // RealTimeSeconds is filled in for both types and has no meaning as a limit for an infinite
    // effect; TimeSegments keeps its default.
    Duration.DurationType = Effect->DurationPolicy == EGameplayEffectDurationType::HasDuration ? EEffectDurationType::RealTime : EEffectDurationType::Infinite;
    Duration.RealTimeSeconds = Seconds;
    return Duration;
}

// An effect counts as food if at least one modifier gets its magnitude from the food health
// calculation class or a class derived from it. Names and tags play no part.
bool UVantrelStatsBlueprintFunctionLibrary::IsFoodEffect(TSubclassOf<UGameplayEffect> GameplayEffectClass)
{
    const UGameplayEffect* Effect = GameplayEffectClass.GetDefaultObject();
    if (!Effect)
    {
        return false;
    }
    for (const FGameplayModifierInfo& Modifier : Effect->Modifiers)
    {
        const UClass* Calculation = Modifier.ModifierMagnitude.CustomMagnitude.CalculationClassMagnitude.Get();
        // The magnitude type is checked as well, because a calculation class can be set on a
        // modifier whose type doesn't use it.
        if (Modifier.ModifierMagnitude.MagnitudeCalculationType == EGameplayEffectMagnitudeCalculation::CustomCalculationClass && Calculation &&
            Calculation->IsChildOf(UMMC_ConsumablesFoodHealthPercentageRestore::StaticClass()))
        {
            return true;
        }
    }
    return false;
}
