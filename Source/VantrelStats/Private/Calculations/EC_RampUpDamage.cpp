/*
 * Deals periodic damage that doubles as the effect keeps running, starting at one percent of the
 * target's health or, for vampires, blood pool. The number of executions is kept in the effect's
 * own spec between calls, so the ramp starts over with a new spec.
 */
#include "Calculations/EC_RampUpDamage.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Calculations/VantrelStatsModMagnitudeCalculation.h"
#include "CharacterBaseAttributeSet.h"
#include "Object/ClassRegistration.h"
#include "VantrelPlayerTags.h"
#include "VantrelStatsConsoleVariables.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UEC_RampUpDamage, "VantrelStats")

namespace
{
const FName CountName("Count");
}

UEC_RampUpDamage::UEC_RampUpDamage()
{
    // The false turns off the snapshot, so maximum health is read when the damage runs.
    TargetMaxHealth = FGameplayEffectAttributeCaptureDefinition(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), EGameplayEffectAttributeCaptureSource::Target, false);
    RelevantAttributesToCapture.push_back(TargetMaxHealth);
}

void UEC_RampUpDamage::Execute(const FGameplayEffectCustomExecutionParameters& ExecutionParams, FGameplayEffectCustomExecutionOutput& OutExecutionOutput) const
{
    const UAbilitySystemComponent* Target = ExecutionParams.GetTargetAbilitySystemComponent();
    FGameplayEffectSpec& Spec = ExecutionParams.GetOwningSpec();
    if (!Target || !Spec.Def)
    {
        return;
    }
    const float Period = Spec.Def->Period.GetValueAtLevel(Spec.GetLevel());
    if (Period <= 0.0f)
    {
        return;
    }
    // A count that was never stored reads as -1, which makes the first execution number 1.
    const float Previous = Spec.GetSetByCallerMagnitude(CountName, false, -1.0f);
    const int32 Count = Previous > -1.0f ? static_cast<int32>(Previous) + 1 : 1;

    float Pool = 0.0f;
    if (!ExecutionParams.AttemptCalculateCapturedAttributeMagnitude(TargetMaxHealth, {}, Pool))
    {
        Pool = 0.0f;
    }
    if (Target->HasMatchingGameplayTag(TAG_Player_IsVampire) && VantrelStatsCalc::HasVampireSet(Target))
    {
        Pool = VantrelStatsCalc::BloodPool(Target);
    }
    // At least 1, which rules out division by zero. With a value of 3 and a pool of 500,
    // executions 1 to 3 deal 5 each, and the fourth has trunc(3 / 3) = 1 doubling and deals 10.
    const float PeriodsPerDoubling = std::max(1.0f, CVarDebugRampUpMultiplier.GetValueOnGameThread());
    const float Doublings = std::trunc(static_cast<float>(Count - 1) / PeriodsPerDoubling);
    const float Factor = std::pow(2.0f, Doublings);
    OutExecutionOutput.AddOutputModifier(
        FGameplayModifierEvaluatedData{UCharacterBaseAttributeSet::GetDamageAttribute(), EGameplayModOp::AddBase, Factor * (Pool * 0.01f), FActiveGameplayEffectHandle(), false});
    Spec.SetSetByCallerMagnitude(CountName, static_cast<float>(Count));
}
