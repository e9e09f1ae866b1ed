/*
 * Checks how a level picks a row of player statistics and how that row becomes set-by-caller
 * magnitudes on an effect spec. The rows come from MakeRows, which gives each field a recognisable
 * number, or from a data table in the test content. PlayerLines pairs every expected tag with its
 * row field and its default, and the tests walk through it to compare a spec with a row or with
 * the defaults. The level table holds pointers to rows and does not own them, so the rows have to
 * outlive it in each test.
 */
#include "Core/Paths.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "PlayerLevelStatsTable.h"
#include "VantrelEffectTags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Row N of a table holds N + the field's position / 100 in every field, so each value tells its row and field.
std::vector<FPlayerStatsForLevel> MakeRows(int32 Count)
{
    std::vector<FPlayerStatsForLevel> Rows(static_cast<size_t>(Count));
    for (int32 N = 0; N < Count; ++N)
    {
        const UScriptStruct* Struct = FPlayerStatsForLevel::StaticStruct();
        int32 Field = 0;
        // Every property is written as a float, so this works only while the row structure holds
        // nothing but floats. The third field of the second row, for example, gets 2.03; two
        // swapped fields or a neighbouring row would therefore show in the comparison.
        for (const FProperty* Property : Struct->GetAllProperties())
        {
            *Property->ValuePtr<float>(&Rows[size_t(N)]) = float(N + 1) + float(++Field) / 100.0f;
        }
    }
    return Rows;
}

// Stores the addresses of the caller's rows. Pass a vector that lives as long as the table and is
// not resized meanwhile; a temporary would leave the table with dangling pointers.
FPlayerLevelStatsTable MakeTable(const std::vector<FPlayerStatsForLevel>& Rows)
{
    FPlayerLevelStatsTable Table;
    for (const FPlayerStatsForLevel& Row : Rows)
    {
        Table.Rows.push_back(&Row);
    }
    return Table;
}

// Every magnitude the player's table sets: the tag, the row field it comes from, and its value without rows.
struct FPlayerLine
{
    // Held by reference because PlayerLines is built during static initialisation, when tags
    // defined in another source file may not be constructed yet. Only the address is taken then,
    // and the tag is read when a test runs.
    const FNativeGameplayTag& Tag;
    // A pointer to member, so one loop can read any field of a given row through Row.*Line.Field.
    float FPlayerStatsForLevel::*Field;
    float Default;
};
// A statistic added to the player's table needs a line here too: the count check in the row test
// compares the number of magnitudes on the spec with the length of this list. The order of the
// lines does not matter.
const FPlayerLine PlayerLines[] = {
    {TAG_Stats_StaminaBase, &FPlayerStatsForLevel::Stamina, 1.0f},
    {TAG_Stats_StaminaRegen, &FPlayerStatsForLevel::StaminaRegenPerSecond, 0.0f},
    {TAG_Stats_StaminaRegenMultiplier, &FPlayerStatsForLevel::StaminaRegenMultiplier, 1.0f},
    {TAG_Stats_AttackStaminaCostMultiplier, &FPlayerStatsForLevel::AttackStaminaCostMultiplier, 1.0f},
    {TAG_Stats_BloodHealthRestorationDecreaseMultiplier, &FPlayerStatsForLevel::BloodHealthRestorationDecreaseMultiplier, 1.0f},
    {TAG_Stats_BloodHealthDealtDamageToHpMultiplier, &FPlayerStatsForLevel::BloodHealthDealtDamageToHpMultiplier, 1.0f},
    {TAG_Stats_DodgeStaminaCostMultiplier, &FPlayerStatsForLevel::DodgeStaminaCostMultiplier, 1.0f},
    {TAG_Stats_HealthRegen, &FPlayerStatsForLevel::HealthRegenPerSecond, 0.0f},
    {TAG_Stats_HealthRegenMultiplier, &FPlayerStatsForLevel::HealthRegenMultiplier, 1.0f},
    {TAG_Stats_UnarmedDamageMultiplier, &FPlayerStatsForLevel::UnarmedDamageMultiplier, 1.0f},
    {TAG_Stats_BaseMeleeDamage, &FPlayerStatsForLevel::BaseMeleeDamage, 0.0f},
    {TAG_Stats_MeleeDamageMultiplier, &FPlayerStatsForLevel::MeleeDamageMultiplier, 1.0f},
    {TAG_Stats_MagicDamageMultiplier, &FPlayerStatsForLevel::MagicDamageMultiplier, 1.0f},
    {TAG_Stats_VampireActiveAbilityDamageMultiplier, &FPlayerStatsForLevel::VampireActiveAbilityDamageMultiplier, 1.0f},
    {TAG_Stats_PhysicalDamageReduction, &FPlayerStatsForLevel::PhysicalDamageReductionPercentage, 0.0f},
    {TAG_Stats_MagicDamageReduction, &FPlayerStatsForLevel::MagicDamageReductionPercentage, 1.0f},
    {TAG_Stats_ToughnessDamageReductionCoefficient, &FPlayerStatsForLevel::ToughnessDamageReductionCoefficient, 1.0f},
    {TAG_Stats_ToughnessDamageReductionQuadratic, &FPlayerStatsForLevel::ToughnessDamageReductionQuadratic, 1.0f},
    {TAG_Stats_ToughnessDamageReductionCoefficientNGP, &FPlayerStatsForLevel::ToughnessDamageReductionCoefficientNGP, 1.0f},
    {TAG_Stats_ToughnessDamageReductionQuadraticNGP, &FPlayerStatsForLevel::ToughnessDamageReductionQuadraticNGP, 1.0f},
    {TAG_Stats_ClawsDamageMultiplier, &FPlayerStatsForLevel::ClawsDamageMultiplier, 1.0f},
    {TAG_Stats_HealthBase, &FPlayerStatsForLevel::Health, 0.0f},
    {TAG_Stats_BloodSegmentCount, &FPlayerStatsForLevel::BloodSegments, 1.0f},
    {TAG_Stats_BloodPerSegment, &FPlayerStatsForLevel::BloodPerSegment, 1.0f},
    {TAG_Stats_BloodRegen, &FPlayerStatsForLevel::BloodRegenPerSecond, 0.0f},
    {TAG_Stats_BloodRegenMultiplier, &FPlayerStatsForLevel::BloodRegenMultiplier, 1.0f},
    {TAG_Stats_BaseUnarmedDamageMin, &FPlayerStatsForLevel::BaseUnarmedDamageMin, 0.0f},
    {TAG_Stats_BaseUnarmedDamageMax, &FPlayerStatsForLevel::BaseUnarmedDamageMax, 0.0f},
    {TAG_Stats_BaseClawsDamageMin, &FPlayerStatsForLevel::BaseClawsDamageMin, 0.0f},
    {TAG_Stats_BaseClawsDamageMax, &FPlayerStatsForLevel::BaseClawsDamageMax, 0.0f},
    {TAG_Stats_BaseAbilityDamage, &FPlayerStatsForLevel::BaseAbilityDamage, 1.0f},
    {TAG_Stats_BaseVampireAbilityDamage, &FPlayerStatsForLevel::BaseVampireAbilityDamage, 1.0f},
    {TAG_Stats_BaseFollowerDamage, &FPlayerStatsForLevel::FollowersBaseDamage, 1.0f},
};
} // namespace

// Level 1 is the first row, so 2.9 is cut to 2 and reads index 1. Anything below 1 reads the first
// row and anything past the end the last one.
TEST(LevelStatsTable, ALevelReadsTheRowOfItsWholePartClampedToTheRows)
{
    struct FCase
    {
        float Level;
        int32 Index;
    };
    // Infinity, 1e30 and NaN do not fit an int32, and converting them would be undefined
    // behaviour. They have to be sorted out while the level is still a float, and NaN ends up on
    // the first row.
    const float Infinity = std::numeric_limits<float>::infinity();
    const FCase Cases[] = {
        {1.0f, 0},  {2.0f, 1},  {2.9f, 1},   {3.0f, 2},       {0.0f, 0},       {0.5f, 0},         {-7.0f, 0},
        {4.0f, 2},  {99.5f, 2}, {1e30f, 2},  {Infinity, 2},   {-Infinity, 0},  {std::nanf(""), 0},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FLevelStatsTable::GetRowIndex(Case.Level, 3), Case.Index) << Case.Level;
    }
    EXPECT_EQ(FLevelStatsTable::GetRowIndex(5.0f, 1), 0);
    // Without rows there is no index to clamp to, so the answer is INDEX_NONE and callers must
    // check for it before they index.
    EXPECT_EQ(FLevelStatsTable::GetRowIndex(1.0f, 0), INDEX_NONE);
}

TEST(PlayerLevelStatsTable, SetsEveryStatisticOfTheLevelsRowUnderItsTag)
{
    const std::vector<FPlayerStatsForLevel> Rows = MakeRows(3);
    const FPlayerLevelStatsTable Table = MakeTable(Rows);
    // The three levels reach the rows 0, 1 and 2: one from below the range, one with a fraction
    // and one from beyond the end.
    for (const float Level : {0.0f, 2.9f, 7.0f})
    {
        const FPlayerStatsForLevel& Row = Rows[size_t(FLevelStatsTable::GetRowIndex(Level, 3))];
        FGameplayEffectSpec Spec;
        Table.ApplyToSpec(Level, false, Spec);
        // The extra one is TAG_Stats_Level, which has no row field and so no line in the list. The
        // exact count also catches a magnitude that is set but not listed.
        EXPECT_EQ(Spec.GetSetByCallerTagMagnitudes().size(), std::size(PlayerLines) + 1) << Level;
        // The level is passed on as given, neither cut nor clamped: 2.9 stays 2.9 although the
        // statistics come from the row of level 2.
        EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_Stats_Level), Level);
        for (const FPlayerLine& Line : PlayerLines)
        {
            EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(Line.Tag), Row.*Line.Field) << Line.Tag.GetTagNameText() << " at level " << Level;
        }
        EXPECT_TRUE(Spec.DynamicGrantedTags.IsEmpty());
    }
}

TEST(PlayerLevelStatsTable, WithoutRowsEveryStatisticTakesItsDefaultAndTheBossFlagMeansNothing)
{
    const FPlayerLevelStatsTable Table;
    FGameplayEffectSpec Spec;
    // A value already on the spec must be overwritten with the default of 0; were missing rows
    // merely skipped, 999 would survive and the loop below would fail.
    Spec.SetSetByCallerMagnitude(TAG_Stats_HealthBase, 999.0f);
    Table.ApplyToSpec(4.0f, true, Spec);
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_Stats_Level), 4.0f);
    for (const FPlayerLine& Line : PlayerLines)
    {
        EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(Line.Tag), Line.Default) << Line.Tag.GetTagNameText();
    }
    EXPECT_FALSE(Spec.DynamicGrantedTags.HasTag(TAG_Stats_IsBoss));

    // A row the owner left out counts as missing.
    FPlayerLevelStatsTable WithHole;
    // Here the index is valid, since there is one row, but the pointer in it is null. The getter
    // has to test the pointer as well as the index.
    WithHole.Rows.push_back(nullptr);
    EXPECT_FLOAT_EQ(WithHole.GetToughnessDamageReductionCoefficient(1.0f), 1.0f);
}

TEST(PlayerLevelStatsTable, ReadsItsRowsFromADataTable)
{
    // Points the /Game path at the test content, which has to happen before the load below.
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelStats/Tests/Content");
    auto* DataTable = FContentLoader::LoadObject<UDataTable>(FSoftObjectPath("/Game/Data/DT_PlayerStats"));
    ASSERT_NE(DataTable, nullptr);
    std::vector<FPlayerStatsForLevel*> DataRows;
    DataTable->GetAllRows<FPlayerStatsForLevel>("Test", DataRows);
    FPlayerLevelStatsTable Table;
    // Copies pointers into the data table's own rows, so the data table must stay alive until the
    // last read from Table.
    Table.Rows.assign(DataRows.begin(), DataRows.end());
    FGameplayEffectSpec Spec;
    // Level 2 reads the second row, while the toughness check further down asks for level 1 and so
    // reads the first.
    Table.ApplyToSpec(2.0f, false, Spec);
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_Stats_HealthBase), 120.0f);
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_Stats_StaminaBase), 55.0f);
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_Stats_BloodSegmentCount), 4.0f);
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_Stats_HealthRegen), 2.0f);
    EXPECT_FLOAT_EQ(Table.GetToughnessDamageReductionCoefficient(1.0f), 0.2f);
    // Fields the rows leave out are the row structure's zero, not the table's defaults.
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_Stats_BaseAbilityDamage), 0.0f);
    // Comes last because it destroys the data table whose rows Table still points to.
    DestroyAllObjects();
}
