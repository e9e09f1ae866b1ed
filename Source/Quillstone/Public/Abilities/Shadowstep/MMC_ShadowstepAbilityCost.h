#pragma once
// The stamina a shadowstep costs: the shadowstep component's combat action in combat, its out-of-combat action
// otherwise, scaled by the caster's "ShadowstepStaminaCostMultiplier". A multiplier of 0 makes the step free out
// of combat only.
#include "Calculations/MMC_StaminaCost.h"

class UMMC_ShadowstepAbilityCost : public UMMC_VampireAbilityCost
{
    QS_CLASS(UMMC_ShadowstepAbilityCost, UMMC_VampireAbilityCost)
public:
    UMMC_ShadowstepAbilityCost();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};
