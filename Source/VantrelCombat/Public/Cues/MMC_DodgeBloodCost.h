#pragma once
// The blood a vampire's dodge costs: the vampire ability cost scaled by the dodging combat component's dodge blood
// cost; nothing for a source that is no vampire.
#include "Calculations/MMC_StaminaCost.h"

class UMMC_DodgeBloodCost : public UMMC_VampireAbilityCost
{
    QS_CLASS(UMMC_DodgeBloodCost, UMMC_VampireAbilityCost)
public:
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};
