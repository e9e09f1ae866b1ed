/*
 * Turns a calculation class into a number without applying an effect. MakeEffect wraps the class
 * in a one-modifier effect, MakeSpec fills a spec from it with the hit's tags, magnitudes and
 * target capture, and Evaluate runs the calculation on that spec.
 */
#include "CalculationTestFixture.h"
#include "Abilities/GameplayEffectSpec.h"

// The Damage attribute is only a carrier for the calculation. Duration picks the policy: 0 keeps
// the effect's default, a negative value means infinite, a positive one is the length.
UGameplayEffect* CalculationTest::MakeEffect(const UClass* Calculation, float Period, float Duration)
{
    auto* Effect = NewObject<UGameplayEffect>(World);
    FGameplayModifierInfo Info{UCharacterBaseAttributeSet::GetDamageAttribute(), EGameplayModOp::AddBase};
    Info.ModifierMagnitude.MagnitudeCalculationType = EGameplayEffectMagnitudeCalculation::CustomCalculationClass;
    Info.ModifierMagnitude.CustomMagnitude.CalculationClassMagnitude = const_cast<UClass*>(Calculation);
    Effect->Modifiers.push_back(Info);
    Effect->Period = FScalableFloat(Period);
    if (Duration != 0.0f)
    {
        Effect->DurationPolicy = Duration < 0.0f ? EGameplayEffectDurationType::Infinite : EGameplayEffectDurationType::HasDuration;
        Effect->DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(Duration));
    }
    return Effect;
}

// Source and Target may each be null: without a source the context stays empty, without a target
// no target tags or attributes are captured.
FGameplayEffectSpec CalculationTest::MakeSpec(const UClass* Calculation, AStatsTestCharacter* Source, AStatsTestCharacter* Target, const FHit& Hit)
{
    FGameplayEffectContextHandle Context = Source ? Source->AbilitySystem->MakeEffectContext() : FGameplayEffectContextHandle();
    FGameplayEffectSpec Spec(MakeEffect(Calculation, Hit.Period, Hit.Duration), Context, 1.0f);
    for (const FGameplayTag& Tag : Hit.AttackTags)
    {
        Spec.DynamicAssetTags.AddTag(Tag);
    }
    for (const auto& [Tag, Value] : Hit.SetByCaller)
    {
        Spec.SetSetByCallerMagnitude(Tag, Value);
    }
    if (Target)
    {
        Spec.CapturedTargetTags = Target->AbilitySystem->GetOwnedGameplayTags();
        Spec.CaptureAttributes(Target->AbilitySystem, EGameplayEffectAttributeCaptureSource::Target);
    }
    return Spec;
}

// Runs on the class default object, so no calculation instance is created.
float CalculationTest::Evaluate(const UClass* Calculation, AStatsTestCharacter* Source, AStatsTestCharacter* Target, const FHit& Hit)
{
    const FGameplayEffectSpec Spec = MakeSpec(Calculation, Source, Target, Hit);
    return GetDefault<UGameplayModMagnitudeCalculation>(Calculation)->CalculateBaseMagnitude(Spec);
}

// Values are written in list order, so a limit such as MaxHealth belongs before the value it
// limits.
void CalculationTest::Set(AStatsTestCharacter* C, std::initializer_list<std::pair<const char*, float>> Values)
{
    for (const auto& [Name, Value] : Values)
    {
        SetBase(*C, VantrelStatsCalc::Attribute(Name), Value);
    }
}
