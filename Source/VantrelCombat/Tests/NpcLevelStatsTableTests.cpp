/*
 * Checks how ApplyToSpec turns an NPC level row into the magnitudes of an effect spec, and how a
 * per-level list of values answers a level. The table cases fill rows with distinct numbers, apply
 * them to a fresh spec and read the magnitudes back by tag. The cases without rows use the same
 * call to pin down the defaults and the boss tag. The last case tests the list alone, since it
 * needs neither a table nor a spec.
 */
#include "Abilities/GameplayEffectSpec.h"
#include "Data/CombatValuesPerLevel.h"
#include "NpcLevelStatsTable.h"
#include "VantrelEffectTags.h"

#include <gtest/gtest.h>

namespace
{
// Walks the row's properties by reflection and gives each its own number: with Base 1 the first
// becomes 1.01, the second 1.02. A magnitude read from the wrong field therefore shows as a
// mismatch. Each property is written as a float, so the row struct must hold nothing but floats.
FNpcStatsForLevel MakeRow(float Base)
{
    FNpcStatsForLevel Row;
    int32 Field = 0;
    for (const FProperty* Property : FNpcStatsForLevel::StaticStruct()->GetAllProperties())
    {
        *Property->ValuePtr<float>(&Row) = Base + float(++Field) / 100.0f;
    }
    return Row;
}
} // namespace

TEST(NpcLevelStatsTable, SetsTheSharedStatisticsTheFixedOnesAndTheNpcRowsOwn)
{
    const FNpcStatsForLevel Rows[] = {MakeRow(1.0f), MakeRow(2.0f)};
    FNpcLevelStatsTable Table;
    // The table takes pointers to the rows, so the array has to outlive it.
    Table.Rows = {&Rows[0], &Rows[1]};
    FGameplayEffectSpec Spec;
    Table.ApplyToSpec(9.0f, false, Spec); // beyond the last row: the last row
    const FNpcStatsForLevel& Row = Rows[1];
    struct FLine
    {
        const FNativeGameplayTag& Tag;
        float Expected;
    };
    // The level line keeps the 9 that was asked for, although the row is clamped to the second
    // one. Health is the product of two fields, and the lines with a literal 0 or 1 do not depend
    // on the row.
    const FLine Lines[] = {
        {TAG_Stats_Level, 9.0f},
        {TAG_Stats_StaminaBase, Row.Stamina},
        {TAG_Stats_StaminaRegen, Row.StaminaRegenPerSecond},
        {TAG_Stats_StaminaRegenMultiplier, 1.0f},
        {TAG_Stats_AttackStaminaCostMultiplier, Row.AttackStaminaCostMultiplier},
        {TAG_Stats_BloodHealthRestorationDecreaseMultiplier, Row.BloodHealthRestorationDecreaseMultiplier},
        {TAG_Stats_BloodHealthDealtDamageToHpMultiplier, Row.BloodHealthDealtDamageToHpMultiplier},
        {TAG_Stats_DodgeStaminaCostMultiplier, 1.0f},
        {TAG_Stats_HealthRegen, Row.HealthRegenPerSecond},
        {TAG_Stats_HealthRegenMultiplier, 1.0f},
        {TAG_Stats_UnarmedDamageMultiplier, Row.UnarmedDamageMultiplier},
        {TAG_Stats_BaseMeleeDamage, Row.BaseMeleeDamage},
        {TAG_Stats_MeleeDamageMultiplier, Row.MeleeDamageMultiplier},
        {TAG_Stats_MagicDamageMultiplier, Row.MagicDamageMultiplier},
        {TAG_Stats_VampireActiveAbilityDamageMultiplier, Row.VampireActiveAbilityDamageMultiplier},
        {TAG_Stats_PhysicalDamageReduction, Row.PhysicalDamageReductionPercentage},
        {TAG_Stats_MagicDamageReduction, Row.MagicDamageReductionPercentage},
        {TAG_Stats_ToughnessDamageReductionCoefficient, 0.0f},
        {TAG_Stats_ToughnessDamageReductionQuadratic, 1.0f},
        {TAG_Stats_ToughnessDamageReductionCoefficientNGP, 0.0f},
        {TAG_Stats_ToughnessDamageReductionQuadraticNGP, 1.0f},
        {TAG_Stats_ClawsDamageMultiplier, 1.0f},
        {TAG_Stats_HealthBase, Row.HealthPerSegment * Row.HealthSegmentCount},
        {TAG_Stats_HealthSegmentCount, Row.HealthSegmentCount},
        {TAG_Stats_BaseMagicDamage, Row.BaseMagicDamage},
        {TAG_Stats_BaseUnarmedDamage, Row.BaseUnarmedDamage},
        {TAG_Stats_FocusResistance, Row.FocusResistance},
        {TAG_Stats_MagicShieldStaminaDamagePercent, Row.MagicShieldStaminaDamagePercent},
    };
    // Catches a magnitude that is set but not listed above, which the loop would not notice.
    EXPECT_EQ(Spec.GetSetByCallerTagMagnitudes().size(), std::size(Lines));
    for (const FLine& Line : Lines)
    {
        EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(Line.Tag), Line.Expected) << Line.Tag.GetTagNameText();
    }
    EXPECT_TRUE(Spec.DynamicGrantedTags.IsEmpty());
}

TEST(NpcLevelStatsTable, AnEmptyTableGivesNoHealthInOneSegment)
{
    const FNpcLevelStatsTable Table;
    FGameplayEffectSpec Spec;
    Table.ApplyToSpec(1.0f, false, Spec);
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_Stats_HealthBase), 0.0f);
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_Stats_HealthSegmentCount), 1.0f);
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_Stats_BaseMeleeDamage), 0.0f);
    // A missing row does not mean 0 throughout: base stamina and magic damage reduction come out
    // as 1.
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_Stats_StaminaBase), 1.0f);
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_Stats_MagicDamageReduction), 1.0f);
}

TEST(NpcLevelStatsTable, GrantsTheBossTagOnlyForABoss)
{
    const FNpcLevelStatsTable Table;
    FGameplayEffectSpec Normal;
    Table.ApplyToSpec(1.0f, false, Normal);
    EXPECT_FALSE(Normal.DynamicGrantedTags.HasTag(TAG_Stats_IsBoss));
    FGameplayEffectSpec Boss;
    Table.ApplyToSpec(1.0f, true, Boss);
    EXPECT_TRUE(Boss.DynamicGrantedTags.HasTagExact(TAG_Stats_IsBoss));
    EXPECT_EQ(Boss.DynamicGrantedTags.Num(), 1);
}

TEST(CombatValuesPerLevel, ALevelReadsTheEntryOfItsWholeLevelClampedToTheEntriesAndNoneGiveZero)
{
    FCombatValuesPerLevel Values;
    EXPECT_EQ(Values.GetValueForLevel(1.0f), 0.0f);
    Values.Entries = {{10.0f}, {20.0f}, {30.0f}};
    // Levels count from 1 and lose their fraction, so 2.7 reads the second entry, 20. Below 1 the
    // first entry answers, above 3 the last.
    const std::pair<float, float> Cases[] = {{-3.0f, 10.0f}, {0.0f, 10.0f}, {1.0f, 10.0f}, {1.99f, 10.0f}, {2.7f, 20.0f},
                                             {3.0f, 30.0f}, {4.0f, 30.0f}, {1.0e9f, 30.0f}};
    for (const auto& [Level, Expected] : Cases)
    {
        EXPECT_EQ(Values.GetValueForLevel(Level), Expected) << "level " << Level;
    }
    Values.Entries = {{7.0f}};
    EXPECT_EQ(Values.GetValueForLevel(12.0f), 7.0f) << "one entry serves every level";
}
