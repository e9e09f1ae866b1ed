#pragma once
// The player's stat table (held by the stats configuration, which fills its rows).
#include "LevelStatsTable.h"

#include <vector>

class FPlayerLevelStatsTable : public FLevelStatsTable
{
public:
    // The boss flag means nothing for the player.
    void ApplyToSpec(float Level, bool bIsBoss, FGameplayEffectSpec& Spec) const override;

    float GetStaminaRegenMultiplier(float Level) const override;
    float GetDodgeStaminaCostMultiplier(float Level) const override;
    float GetHealthRegenMultiplier(float Level) const override;
    float GetToughnessDamageReductionCoefficient(float Level) const override;
    float GetToughnessDamageReductionQuadratic(float Level) const override;
    float GetToughnessDamageReductionCoefficientNGP(float Level) const override;
    float GetToughnessDamageReductionQuadraticNGP(float Level) const override;
    float GetClawsDamageMultiplier(float Level) const override;
    float GetBaseMeleeDamage(float Level) const override;

    // Level 1 first; not owned.
    std::vector<const FPlayerStatsForLevel*> Rows;

protected:
    const FStatsForLevel* FindBaseRow(float Level) const override { return FindRow(Rows, Level); }
};
