#include "LevelStatsTable.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Object/ClassRegistration.h"
#include "PlayerLevelStatsTable.h"
#include "VantrelEffectTags.h"

#include <cmath>

QS_IMPLEMENT_STRUCT(FStatsForLevel, "VantrelStats", [](auto& S) {
    S.Property("HealthRegenPerSecond", &FStatsForLevel::HealthRegenPerSecond);
    S.Property("Stamina", &FStatsForLevel::Stamina);
    S.Property("StaminaRegenPerSecond", &FStatsForLevel::StaminaRegenPerSecond);
    S.Property("AttackStaminaCostMultiplier", &FStatsForLevel::AttackStaminaCostMultiplier);
    S.Property("BloodHealthRestorationDecreaseMultiplier", &FStatsForLevel::BloodHealthRestorationDecreaseMultiplier);
    S.Property("BloodHealthDealtDamageToHpMultiplier", &FStatsForLevel::BloodHealthDealtDamageToHpMultiplier);
    S.Property("UnarmedDamageMultiplier", &FStatsForLevel::UnarmedDamageMultiplier);
    S.Property("MeleeDamageMultiplier", &FStatsForLevel::MeleeDamageMultiplier);
    S.Property("MagicDamageMultiplier", &FStatsForLevel::MagicDamageMultiplier);
    S.Property("VampireActiveAbilityDamageMultiplier", &FStatsForLevel::VampireActiveAbilityDamageMultiplier);
    S.Property("PhysicalDamageReductionPercentage", &FStatsForLevel::PhysicalDamageReductionPercentage);
    S.Property("MagicDamageReductionPercentage", &FStatsForLevel::MagicDamageReductionPercentage);
})

QS_IMPLEMENT_STRUCT(FPlayerStatsForLevel, "VantrelStats", [](auto& S) {
    S.Property("Health", &FPlayerStatsForLevel::Health);
    S.Property("HealthRegenMultiplier", &FPlayerStatsForLevel::HealthRegenMultiplier);
    S.Property("StaminaRegenMultiplier", &FPlayerStatsForLevel::StaminaRegenMultiplier);
    S.Property("DodgeStaminaCostMultiplier", &FPlayerStatsForLevel::DodgeStaminaCostMultiplier);
    S.Property("BloodSegments", &FPlayerStatsForLevel::BloodSegments);
    S.Property("BloodPerSegment", &FPlayerStatsForLevel::BloodPerSegment);
    S.Property("BloodRegenPerSecond", &FPlayerStatsForLevel::BloodRegenPerSecond);
    S.Property("BloodRegenMultiplier", &FPlayerStatsForLevel::BloodRegenMultiplier);
    S.Property("BaseMeleeDamage", &FPlayerStatsForLevel::BaseMeleeDamage);
    S.Property("BaseAbilityDamage", &FPlayerStatsForLevel::BaseAbilityDamage);
    S.Property("BaseVampireAbilityDamage", &FPlayerStatsForLevel::BaseVampireAbilityDamage);
    S.Property("BaseUnarmedDamageMin", &FPlayerStatsForLevel::BaseUnarmedDamageMin);
    S.Property("BaseUnarmedDamageMax", &FPlayerStatsForLevel::BaseUnarmedDamageMax);
    S.Property("BaseClawsDamageMin", &FPlayerStatsForLevel::BaseClawsDamageMin);
    S.Property("BaseClawsDamageMax", &FPlayerStatsForLevel::BaseClawsDamageMax);
    S.Property("ToughnessDamageReductionCoefficient", &FPlayerStatsForLevel::ToughnessDamageReductionCoefficient);
    S.Property("ToughnessDamageReductionQuadratic", &FPlayerStatsForLevel::ToughnessDamageReductionQuadratic);
    S.Property("ToughnessDamageReductionCoefficientNGP", &FPlayerStatsForLevel::ToughnessDamageReductionCoefficientNGP);
    S.Property("ToughnessDamageReductionQuadraticNGP", &FPlayerStatsForLevel::ToughnessDamageReductionQuadraticNGP);
    S.Property("ClawsDamageMultiplier", &FPlayerStatsForLevel::ClawsDamageMultiplier);
    S.Property("FollowersBaseDamage", &FPlayerStatsForLevel::FollowersBaseDamage);
})

int32 FLevelStatsTable::GetRowIndex(float Level, int32 NumRows)
{
    if (NumRows <= 0)
    {
        return INDEX_NONE;
    }
    const double Index = std::trunc(double(Level) - 1.0);
    // Clamped as a double first: a level out of int range, or not a number, still lands on a row.
    if (!(Index > 0.0))
    {
        return 0;
    }
    return Index >= double(NumRows - 1) ? NumRows - 1 : int32(Index);
}

void FLevelStatsTable::ApplyToSpec(float Level, bool, FGameplayEffectSpec& Spec) const
{
    const FStatsForLevel* Row = FindBaseRow(Level);
    auto Value = [Row](float FStatsForLevel::*Field, float Default) { return ValueOr(Row, Field, Default); };
    Spec.SetSetByCallerMagnitude(TAG_Stats_Level, Level);
    Spec.SetSetByCallerMagnitude(TAG_Stats_StaminaBase, Value(&FStatsForLevel::Stamina, 1.0f));
    Spec.SetSetByCallerMagnitude(TAG_Stats_StaminaRegen, Value(&FStatsForLevel::StaminaRegenPerSecond, 0.0f));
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
    FLevelStatsTable::ApplyToSpec(Level, bIsBoss, Spec);
    const FPlayerStatsForLevel* Row = FindRow(Rows, Level);
    auto Value = [Row](float FPlayerStatsForLevel::*Field, float Default) { return ValueOr(Row, Field, Default); };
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

float FPlayerLevelStatsTable::GetStaminaRegenMultiplier(float Level) const { return ValueOr(FindRow(Rows, Level), &FPlayerStatsForLevel::StaminaRegenMultiplier, 1.0f); }
float FPlayerLevelStatsTable::GetDodgeStaminaCostMultiplier(float Level) const { return ValueOr(FindRow(Rows, Level), &FPlayerStatsForLevel::DodgeStaminaCostMultiplier, 1.0f); }
float FPlayerLevelStatsTable::GetHealthRegenMultiplier(float Level) const { return ValueOr(FindRow(Rows, Level), &FPlayerStatsForLevel::HealthRegenMultiplier, 1.0f); }
float FPlayerLevelStatsTable::GetToughnessDamageReductionCoefficient(float Level) const
{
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
float FPlayerLevelStatsTable::GetBaseMeleeDamage(float Level) const { return ValueOr(FindRow(Rows, Level), &FPlayerStatsForLevel::BaseMeleeDamage, 0.0f); }
