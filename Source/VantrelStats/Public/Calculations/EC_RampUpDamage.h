#pragma once
// A periodic damage execution: each period deals a share of the target's pool (health, or the blood bar for a
// vampire) that doubles every "ov.Debug.RampUpMultiplier" periods (below 1 counts as 1): 1 percent first. The
// period count lives in the active effect's spec as the set-by-caller "Count", so a new application starts over.
#include "Abilities/GameplayModMagnitudeCalculation.h"

class UEC_RampUpDamage : public UGameplayEffectExecutionCalculation
{
    QS_CLASS(UEC_RampUpDamage, UGameplayEffectExecutionCalculation)
public:
    UEC_RampUpDamage();
    // Outputs nothing (and leaves the count) without a definition or a period.
    void Execute(const FGameplayEffectCustomExecutionParameters& ExecutionParams, FGameplayEffectCustomExecutionOutput& OutExecutionOutput) const override;

private:
    FGameplayEffectAttributeCaptureDefinition TargetMaxHealth;
};
