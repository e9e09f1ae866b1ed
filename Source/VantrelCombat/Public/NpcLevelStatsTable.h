#pragma once
// The NPCs' stat table (held by the enemy configuration, which fills its rows).
#include "LevelStatsTable.h"

#include <vector>

class UAbilitySystemComponent;
class UDataTable;

// An NPC's row: health in segments, base damages, focus resistance and the magic shield's stamina cost.
struct FNpcStatsForLevel : FStatsForLevel
{
    QS_DERIVED_STRUCT(FNpcStatsForLevel, FStatsForLevel)

    float HealthSegmentCount = 1.0f;
    float HealthPerSegment = 1.0f;
    float BaseUnarmedDamage = 0.0f;
    float BaseMeleeDamage = 0.0f;
    float BaseMagicDamage = 0.0f;
    float FocusResistance = 0.0f;
    float MagicShieldStaminaDamagePercent = 0.0f;
};

class FNpcLevelStatsTable : public FLevelStatsTable
{
public:
    // After the shared statistics: health from its segments, the base damages, and "Stats.IsBoss" granted for a boss.
    void ApplyToSpec(float Level, bool bIsBoss, FGameplayEffectSpec& Spec) const override;

    // NPCs have no rows for these: fixed values.
    float GetStaminaRegenMultiplier(float) const override { return 1.0f; }
    float GetDodgeStaminaCostMultiplier(float) const override { return 1.0f; }
    float GetHealthRegenMultiplier(float) const override { return 1.0f; }
    float GetToughnessDamageReductionCoefficient(float) const override { return 0.0f; }
    float GetToughnessDamageReductionQuadratic(float) const override { return 1.0f; }
    float GetToughnessDamageReductionCoefficientNGP(float) const override { return 0.0f; }
    float GetToughnessDamageReductionQuadraticNGP(float) const override { return 1.0f; }
    float GetClawsDamageMultiplier(float) const override { return 1.0f; }
    float GetBaseMeleeDamage(float Level) const override;

    // Puts the statistics of the level on the component as one effect of the stats config's StatProfileEffectClass,
    // in place of the one this kind of profile applied before (the new effect is applied first, so the attributes it
    // sets never go without it). The rows are viewed from StatsTable on first use; without a table every statistic
    // takes its default.
    void ApplyToAbilitySystemComponent(const UDataTable* StatsTable, UAbilitySystemComponent& Component, float Level, bool bIsBoss);

    // Level 1 first; not owned.
    std::vector<const FNpcStatsForLevel*> Rows;

protected:
    const FStatsForLevel* FindBaseRow(float Level) const override { return FindRow(Rows, Level); }
};
