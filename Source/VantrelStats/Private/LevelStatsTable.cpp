/*
 * Turns a character level into the set-by-caller magnitudes of a gameplay effect spec. GetRowIndex
 * maps the level to a table row, and ApplyToSpec copies that row's columns into the spec under
 * their stat tags, with a default for each column. The player's table runs the base ApplyToSpec
 * first and then adds its own stats. Its getters supply values that the base method writes but
 * that have no column in the base row.
 */
#include "LevelStatsTable.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Object/ClassRegistration.h"
#include "PlayerLevelStatsTable.h"
#include "VantrelEffectTags.h"

#include <cmath>

// Columns of the base row. Values such as the regen multipliers, base melee damage and the
// toughness coefficients are absent here, which is why the base ApplyToSpec asks getters for them.
QS_IMPLEMENT_STRUCT(FStatsForLevel, "VantrelStats", [](auto& S) {
    QS_PROPERTY(S, HealthRegenPerSecond);
    QS_PROPERTY(S, Stamina);
    QS_PROPERTY(S, StaminaRegenPerSecond);
    QS_PROPERTY(S, AttackStaminaCostMultiplier);
    QS_PROPERTY(S, BloodHealthRestorationDecreaseMultiplier);
    QS_PROPERTY(S, BloodHealthDealtDamageToHpMultiplier);
    QS_PROPERTY(S, UnarmedDamageMultiplier);
    QS_PROPERTY(S, MeleeDamageMultiplier);
    QS_PROPERTY(S, MagicDamageMultiplier);
    QS_PROPERTY(S, VampireActiveAbilityDamageMultiplier);
    QS_PROPERTY(S, PhysicalDamageReductionPercentage);
    QS_PROPERTY(S, MagicDamageReductionPercentage);
})

QS_IMPLEMENT_STRUCT(FPlayerStatsForLevel, "VantrelStats", [](auto& S) {
    // Columns registered for the player's row. Some are written under a tag with a different name,
    // for example Health under TAG_Stats_HealthBase and BloodSegments under
    // TAG_Stats_BloodSegmentCount.
    QS_PROPERTY(S, Health);
    QS_PROPERTY(S, HealthRegenMultiplier);
    QS_PROPERTY(S, StaminaRegenMultiplier);
    QS_PROPERTY(S, DodgeStaminaCostMultiplier);
    QS_PROPERTY(S, BloodSegments);
    QS_PROPERTY(S, BloodPerSegment);
    QS_PROPERTY(S, BloodRegenPerSecond);
    QS_PROPERTY(S, BloodRegenMultiplier);
    QS_PROPERTY(S, BaseMeleeDamage);
    QS_PROPERTY(S, BaseAbilityDamage);
    QS_PROPERTY(S, BaseVampireAbilityDamage);
    QS_PROPERTY(S, BaseUnarmedDamageMin);
    QS_PROPERTY(S, BaseUnarmedDamageMax);
    QS_PROPERTY(S, BaseClawsDamageMin);
    QS_PROPERTY(S, BaseClawsDamageMax);
    QS_PROPERTY(S, ToughnessDamageReductionCoefficient);
    QS_PROPERTY(S, ToughnessDamageReductionQuadratic);
    QS_PROPERTY(S, ToughnessDamageReductionCoefficientNGP);
    QS_PROPERTY(S, ToughnessDamageReductionQuadraticNGP);
    QS_PROPERTY(S, ClawsDamageMultiplier);
    QS_PROPERTY(S, FollowersBaseDamage);
})

int32 FLevelStatsTable::GetRowIndex(float Level, int32 NumRows)
{
    // An empty table has no row to clamp to, so the caller gets INDEX_NONE and must not use it as
    // an index.
    if (NumRows <= 0)
    {
        return INDEX_NONE;
    }
    // Levels count from 1 and rows from 0, and fractions are cut off: level 1 gives row 0, and
    // level 3.7 gives 2.7 and so row 2.
    const double Index = std::trunc(double(Level) - 1.0);
    // Clamped as a double first: a level out of int range, or not a number, still lands on a row.
    if (!(Index > 0.0))
    {
        return 0;
    }
    // Levels past the end use the last row: with 50 rows, level 80 gives 49. The cast runs only on
    // values below that limit, so it cannot overflow.
    return Index >= double(NumRows - 1) ? NumRows - 1 : int32(Index);
}

// The boss flag is unnamed because the base table does not use it; the stats depend on the level
// alone.
void FLevelStatsTable::ApplyToSpec(float Level, bool, FGameplayEffectSpec& Spec) const
{
    const FStatsForLevel* Row = FindBaseRow(Level);
    // Takes a pointer to a column so that each line below can name its column and its default
    // together. Defaults are mostly 1 for factors, which leaves a product unchanged, and 0 for
    // amounts that are added.
    auto Value = [Row](float FStatsForLevel::*Field, float Default) { return ValueOr(Row, Field, Default); };
    // The level goes in as given, not clamped to the table: level 80 on a 50-row table reads the
    // last row but still writes 80.
    Spec.SetSetByCallerMagnitude(TAG_Stats_Level, Level);
    Spec.SetSetByCallerMagnitude(TAG_Stats_StaminaBase, Value(&FStatsForLevel::Stamina, 1.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_StaminaRegen, Value(&FStatsForLevel::StaminaRegenPerSecond, 0.0f));
    // Comes from a getter because the base row has no such column; the dodge, health regen
    // multiplier, base melee, toughness and claws lines work the same way.
    Spec.SetSetByCallerMagnitude(TAG_Stats_StaminaRegenMultiplier, GetStaminaRegenMultiplier(Level));
    Spec.SetSetByCallerMagnitude(TAG_Stats_AttackStaminaCostMultiplier, Value(&FStatsForLevel::AttackStaminaCostMultiplier, 1.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_BloodHealthRestorationDecreaseMultiplier, Value(&FStatsForLevel::BloodHealthRestorationDecreaseMultiplier, 1.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_BloodHealthDealtDamageToHpMultiplier, Value(&FStatsForLevel::BloodHealthDealtDamageToHpMultiplier, 1.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_DodgeStaminaCostMultiplier, GetDodgeStaminaCostMultiplier(Level));
    Spec.SetSetByCallerMagnitude(TAG_Stats_HealthRegen, Value(&FStatsForLevel::HealthRegenPerSecond, 0.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_HealthRegenMultiplier, GetHealthRegenMultiplier(Level));
    Spec.SetSetByCallerMagnitude(TAG_Stats_UnarmedDamageMultiplier, Value(&FStatsForLevel::UnarmedDamageMultiplier, 1.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_BaseMeleeDamage, GetBaseMeleeDamage(Level));
    Spec.SetSetByCallerMagnitude(TAG_Stats_MeleeDamageMultiplier, Value(&FStatsForLevel::MeleeDamageMultiplier, 1.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_MagicDamageMultiplier, Value(&FStatsForLevel::MagicDamageMultiplier, 1.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_VampireActiveAbilityDamageMultiplier, Value(&FStatsForLevel::VampireActiveAbilityDamageMultiplier, 1.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_PhysicalDamageReduction, Value(&FStatsForLevel::PhysicalDamageReductionPercentage, 0.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_MagicDamageReduction, Value(&FStatsForLevel::MagicDamageReductionPercentage, 1.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_ToughnessDamageReductionCoefficient, GetToughnessDamageReductionCoefficient(Level));
    Spec.SetSetByCallerMagnitude(TAG_Stats_ToughnessDamageReductionQuadratic, GetToughnessDamageReductionQuadratic(Level));
    Spec.SetSetByCallerMagnitude(TAG_Stats_ToughnessDamageReductionCoefficientNGP, GetToughnessDamageReductionCoefficientNGP(Level));
    Spec.SetSetByCallerMagnitude(TAG_Stats_ToughnessDamageReductionQuadraticNGP, GetToughnessDamageReductionQuadraticNGP(Level));
    Spec.SetSetByCallerMagnitude(TAG_Stats_ClawsDamageMultiplier, GetClawsDamageMultiplier(Level));
}

// --- the player's table ---

void FPlayerLevelStatsTable::ApplyToSpec(float Level, bool bIsBoss, FGameplayEffectSpec& Spec) const
{
    // Fills in the shared stats, which the lines below do not repeat. None of the tags written
    // here is also written by the base method, so neither part overwrites the other.
    FLevelStatsTable::ApplyToSpec(Level, bIsBoss, Spec);
    const FPlayerStatsForLevel* Row = FindRow(Rows, Level);
    auto Value = [Row](float FPlayerStatsForLevel::*Field, float Default) { return ValueOr(Row, Field, Default); };
    // Without a row, base health is 0 while the blood segment count and blood per segment are 1.
    Spec.SetSetByCallerMagnitude(TAG_Stats_HealthBase, Value(&FPlayerStatsForLevel::Health, 0.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_BloodSegmentCount, Value(&FPlayerStatsForLevel::BloodSegments, 1.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_BloodPerSegment, Value(&FPlayerStatsForLevel::BloodPerSegment, 1.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_BloodRegen, Value(&FPlayerStatsForLevel::BloodRegenPerSecond, 0.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_BloodRegenMultiplier, Value(&FPlayerStatsForLevel::BloodRegenMultiplier, 1.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_BaseUnarmedDamageMin, Value(&FPlayerStatsForLevel::BaseUnarmedDamageMin, 0.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_BaseUnarmedDamageMax, Value(&FPlayerStatsForLevel::BaseUnarmedDamageMax, 0.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_BaseClawsDamageMin, Value(&FPlayerStatsForLevel::BaseClawsDamageMin, 0.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_BaseClawsDamageMax, Value(&FPlayerStatsForLevel::BaseClawsDamageMax, 0.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_BaseAbilityDamage, Value(&FPlayerStatsForLevel::BaseAbilityDamage, 1.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_BaseVampireAbilityDamage, Value(&FPlayerStatsForLevel::BaseVampireAbilityDamage, 1.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_BaseFollowerDamage, Value(&FPlayerStatsForLevel::FollowersBaseDamage, 1.0f));
}

// Each getter looks up its row from the level itself, so it can be called on its own without
// ApplyToSpec having run. The default of 1 leaves the stamina regen unscaled.
float FPlayerLevelStatsTable::GetStaminaRegenMultiplier(float Level) const { return ValueOr(FindRow(Rows, Level), &FPlayerStatsForLevel::StaminaRegenMultiplier, 1.0f); }
float FPlayerLevelStatsTable::GetDodgeStaminaCostMultiplier(float Level) const { return ValueOr(FindRow(Rows, Level), &FPlayerStatsForLevel::DodgeStaminaCostMultiplier, 1.0f); }
float FPlayerLevelStatsTable::GetHealthRegenMultiplier(float Level) const { return ValueOr(FindRow(Rows, Level), &FPlayerStatsForLevel::HealthRegenMultiplier, 1.0f); }
float FPlayerLevelStatsTable::GetToughnessDamageReductionCoefficient(float Level) const
{
    // This and the three toughness getters after it each read their own column; the NGP pair is
    // stored separately, so changing one pair does not alter the other.
    return ValueOr(FindRow(Rows, Level), &FPlayerStatsForLevel::ToughnessDamageReductionCoefficient, 1.0f);
}
float FPlayerLevelStatsTable::GetToughnessDamageReductionQuadratic(float Level) const
{
    return ValueOr(FindRow(Rows, Level), &FPlayerStatsForLevel::ToughnessDamageReductionQuadratic, 1.0f);
}
float FPlayerLevelStatsTable::GetToughnessDamageReductionCoefficientNGP(float Level) const
{
    return ValueOr(FindRow(Rows, Level), &FPlayerStatsForLevel::ToughnessDamageReductionCoefficientNGP, 1.0f);
}
float FPlayerLevelStatsTable::GetToughnessDamageReductionQuadraticNGP(float Level) const
{
    return ValueOr(FindRow(Rows, Level), &FPlayerStatsForLevel::ToughnessDamageReductionQuadraticNGP, 1.0f);
}
float FPlayerLevelStatsTable::GetClawsDamageMultiplier(float Level) const { return ValueOr(FindRow(Rows, Level), &FPlayerStatsForLevel::ClawsDamageMultiplier, 1.0f); }
// The default is 0, unlike the other getters, because this is a damage amount and not a factor.
float FPlayerLevelStatsTable::GetBaseMeleeDamage(float Level) const { return ValueOr(FindRow(Rows, Level), &FPlayerStatsForLevel::BaseMeleeDamage, 0.0f); }
