#pragma once
#include "Calculations/MMC_StaminaCost.h"

// Stamina of anti-gravity walking: the speed share of 130000 cm/s (at most 1) of the instigator's velocity, times the
// target's MaxStamina, the source's VampireAbilityCostMultiplier (at least 0) and the target's
// AntiGravStaminaCostMultiplier.
class UAntiGravCostCalculation : public UMMC_VampireAbilityCost
{
    QS_CLASS(UAntiGravCostCalculation, UMMC_VampireAbilityCost)
public:
    UAntiGravCostCalculation();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};
