#pragma once
// Electric-field damage: the current difficulty's share of the pool maximum (health, or blood while the player's
// pawn is a vampire); a tenth without the combat service or an entry for the difficulty.
#include "Calculations/MMC_Regeneration.h"

class UMMC_ElectricFieldDamage : public UMMC_MaxHealth
{
    QS_CLASS(UMMC_ElectricFieldDamage, UMMC_MaxHealth)
public:
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};
