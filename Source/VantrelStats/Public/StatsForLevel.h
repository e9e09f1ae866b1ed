#pragma once
// Character statistics by level, authored as data-table rows (one row per level, level 1 first). The stat tables
// turn a level's row into the "Stats" set-by-caller magnitudes of a gameplay effect.
#include "Content/DataTable.h"

// What every character's row holds; a new row holds the defaults below. Multipliers are factors (1 leaves a value as it is); reductions are fractions.
struct FStatsForLevel : FTableRowBase
{
    QS_DERIVED_STRUCT(FStatsForLevel, FTableRowBase)

    // Health regained per second.
    float HealthRegenPerSecond = 0.0f;
    float Stamina = 0.0f;
    // Stamina regained per second.
    float StaminaRegenPerSecond = 0.0f;
    float AttackStaminaCostMultiplier = 1.0f;
    float BloodHealthRestorationDecreaseMultiplier = 0.5f;
    float BloodHealthDealtDamageToHpMultiplier = 0.35f;
    float UnarmedDamageMultiplier = 1.0f;
    float MeleeDamageMultiplier = 1.0f;
    float MagicDamageMultiplier = 1.0f;
    float VampireActiveAbilityDamageMultiplier = 1.0f;
    float PhysicalDamageReductionPercentage = 0.0f;
    float MagicDamageReductionPercentage = 0.0f;
};

// The player's row.
struct FPlayerStatsForLevel : FStatsForLevel
{
    QS_DERIVED_STRUCT(FPlayerStatsForLevel, FStatsForLevel)

    float Health = 0.0f;
    float HealthRegenMultiplier = 1.0f;
    float StaminaRegenMultiplier = 1.0f;
    float DodgeStaminaCostMultiplier = 1.0f;
    float BloodSegments = 2.0f;
    float BloodPerSegment = 1.0f;
    float BloodRegenPerSecond = 0.0f;
    float BloodRegenMultiplier = 1.0f;
    float BaseMeleeDamage = 0.0f;
    float BaseAbilityDamage = 0.0f;
    float BaseVampireAbilityDamage = 0.0f;
    float BaseUnarmedDamageMin = 0.0f;
    float BaseUnarmedDamageMax = 0.0f;
    float BaseClawsDamageMin = 0.0f;
    float BaseClawsDamageMax = 0.0f;
    // Toughness turns into damage reduction through a coefficient and a quadratic term; New Game+ has its own pair.
    float ToughnessDamageReductionCoefficient = 0.002f;
    float ToughnessDamageReductionQuadratic = 1.0f;
    float ToughnessDamageReductionCoefficientNGP = 0.002f;
    float ToughnessDamageReductionQuadraticNGP = 1.0f;
    float ClawsDamageMultiplier = 1.0f;
    float FollowersBaseDamage = 1.0f;
};
