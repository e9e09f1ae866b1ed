// The instant-kill chance, the parry-window multiplier by platform, the clothing-toughness reduction, and the
// difficulty preset list.
#include "OstraSettingsUIBlueprintFunctionLibrary.h"
#include "CharacterBaseAttributeSet.h"
#include "ClothingToughnessCalculation.h"
#include "CombatStatQueries.h"
#include "CombatTestFixture.h"
#include "Core/PlatformProperties.h"
#include "DifficultyConfig.h"
#include "OstraAITags.h"
#include "PlayerAttributeSet.h"
#include "Settings/VantrelCombatSettings.h"
#include "VantrelStatsSettings.h"

#include <gmock/gmock.h>

#include <cmath>

namespace
{
// Exercises combat queries that turn attributes, a difficulty row or settings into a single number
// or a list of choices. The fixture prepares a player and one NPC target, and the tests write
// attribute base values through Set, so each expected number can be worked out from the values
// written just before the call. The parry-window test needs no world and runs without the fixture.
// Settings are changed on the class defaults, because that is where the queried code looks them
// up.
class CombatQueryTest : public CombatWorldTest
{
protected:
    void SetUp() override
    {
        CombatWorldTest::SetUp();
        // The claws and sword chances are attributes of this set, so it has to be on the player's
        // ability system before a test writes them.
        Player->AbilitySystem->AddAttributeSetSubobject(NewObject<UPlayerAttributeSet>(Player));
        Target = SpawnNpc(FVector(100, 0, 0), false).Pawn;
    }
    void Set(UAbilitySystemComponent* Component, const FGameplayAttribute& Attribute, float Value) { Component->SetNumericAttributeBase(Attribute, Value); }
    ACombatTestPawn* Target = nullptr;
};

TEST_F(CombatQueryTest, TheInstantKillChanceRisesAsHealthFallsClawsFirst)
{
    UAbilitySystemComponent* A = Player->AbilitySystem;
    UAbilitySystemComponent* T = Target->AbilitySystem;
    Set(A, UPlayerAttributeSet::GetClawsInstantKillChanceMinAttribute(), 0.1f);
    Set(A, UPlayerAttributeSet::GetClawsInstantKillChanceMaxAttribute(), 0.5f);
    Set(A, UPlayerAttributeSet::GetSwordInstantKillChanceMinAttribute(), 0.2f);
    Set(A, UPlayerAttributeSet::GetSwordInstantKillChanceMaxAttribute(), 0.0f);
    Set(T, UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100.0f);
    Set(T, UCharacterBaseAttributeSet::GetHealthAttribute(), 50.0f);
    FGameplayTagContainer Both;
    Both.AddTag(TAG_OstraAI_Weapon_Sword);
    Both.AddTag(TAG_OstraAI_Weapon_Claws);
    // Half health lies halfway between the claws' minimum and maximum: 0.1 + (0.5 - 0.1) * 0.5 =
    // 0.3. With the sword's maximum at 0, the result also shows that the claws win when both tags
    // are present.
    EXPECT_FLOAT_EQ(CombatStatQueries::GetInstantKillChance(A, T, Both), 0.3f);
    // The sword's maximum of 0 disables it whatever its minimum.
    EXPECT_EQ(CombatStatQueries::GetInstantKillChance(A, T, FGameplayTagContainer(TAG_OstraAI_Weapon_Sword)), 0.0f);
    Set(A, UPlayerAttributeSet::GetSwordInstantKillChanceMaxAttribute(), 0.5f);
    Set(A, UPlayerAttributeSet::GetSwordInstantKillChanceMinAttribute(), 0.1f);
    // The sword now has the claws' old range and gives the same 0.3, so both weapons share one
    // formula.
    EXPECT_FLOAT_EQ(CombatStatQueries::GetInstantKillChance(A, T, FGameplayTagContainer(TAG_OstraAI_Weapon_Sword)), 0.3f);
    EXPECT_EQ(CombatStatQueries::GetInstantKillChance(A, T, FGameplayTagContainer(TAG_OstraAI_Weapon_Fists)), 0.0f);
    EXPECT_EQ(CombatStatQueries::GetInstantKillChance(nullptr, T, Both), 0.0f);
    // Without a maximum there is no health ratio to compute, so the answer is 0 instead of a
    // division by zero.
    Set(T, UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 0.0f);
    EXPECT_EQ(CombatStatQueries::GetInstantKillChance(A, T, Both), 0.0f);
}

TEST(ParryWindowMultiplier, ThePlatformsEntryElseWindowsElseOne)
{
    FVantrelActionDifficulty Row;
    Row.ParryWindowMultipliers = {{"Windows", 2.0f}, {"linux", 3.0f}};
    // The platform name is "Linux" and the row's key is "linux", so the lookup has to ignore case
    // to find 3.0.
    EXPECT_EQ(CombatStatQueries::GetParryWindowMultiplier(Row), 3.0f);
    FPlatformProperties::SetPlatformNameForTests("PS5");
    EXPECT_EQ(CombatStatQueries::GetParryWindowMultiplier(Row), 2.0f);
    // Neither PS5 nor Windows has an entry now, which leaves the neutral multiplier 1.
    Row.ParryWindowMultipliers = {{"XSX", 4.0f}};
    EXPECT_EQ(CombatStatQueries::GetParryWindowMultiplier(Row), 1.0f);
    // The platform name is static state that outlives the test, so it is put back; a later test
    // would otherwise still look up PS5.
    FPlatformProperties::SetPlatformNameForTests("");
    EXPECT_EQ(FPlatformProperties::PlatformName(), "Linux");
}

TEST_F(CombatQueryTest, TheClothingReductionIsAScaledPowerPlusTheFlatReductionUnderTheLimit)
{
    UVantrelStatsSettings* Settings = ChangeDefaults<UVantrelStatsSettings>();
    UAbilitySystemComponent* A = Player->AbilitySystem;
    using Attrs = UCharacterBaseAttributeSet;
    struct FCase
    {
        float Toughness, Quadratic, Coefficient, Flat;
        bool bLimit;
        float Limit, Expected;
    };
    // Expected is Toughness ^ Quadratic * Coefficient + Flat, and the limit is a percentage. For
    // 100, 1 and 0.01 the power term is 1.0, which a limit of 60 cuts to 0.6; for 4, 0.5 and 0.1
    // it is 2 * 0.1 = 0.2.
    const FCase Cases[] = {
        {50.0f, 1.0f, 0.01f, 0.0f, false, 80.0f, 0.5f},
        {50.0f, 1.0f, 0.01f, 0.0f, true, 80.0f, 0.5f},
        {100.0f, 1.0f, 0.01f, 0.0f, true, 60.0f, 0.6f},
        {100.0f, 1.0f, 0.01f, 0.0f, false, 60.0f, 1.0f},
        // The flat reduction is added unscaled.
        {50.0f, 1.0f, 0.01f, 10.0f, false, 60.0f, 10.5f},
        // A negative toughness under a fractional exponent has no real power: it counts as 0.
        {-4.0f, 0.5f, 0.01f, 0.2f, false, 60.0f, 0.2f},
        {4.0f, 0.5f, 0.1f, 0.0f, false, 60.0f, 0.2f},
    };
    for (const FCase& Case : Cases)
    {
        Set(A, Attrs::GetClothingToughnessAttribute(), Case.Toughness);
        Set(A, Attrs::GetClothingToughnessDamageReductionQuadraticAttribute(), Case.Quadratic);
        Set(A, Attrs::GetClothingToughnessDamageReductionCoefficientAttribute(), Case.Coefficient);
        Set(A, Attrs::GetPhysicalDamageReductionPercentageAttribute(), Case.Flat);
        Settings->bEnablePhysicalDamageReductionLimit = Case.bLimit;
        Settings->PhysicalDamageReductionLimit = Case.Limit;
        const float Result = GetDefault<UClothingToughnessCalculation>()->CalculateClothingDamageReduction(Player);
        // A negative base under a fractional exponent gives NaN in the standard power function;
        // this check names that cause before the comparison fails on it.
        EXPECT_TRUE(std::isfinite(Result));
        EXPECT_NEAR(Result, Case.Expected, 1e-5f) << Case.Toughness << "^" << Case.Quadratic;
    }
    World()->GetFirstPlayerController()->UnPossess();
    EXPECT_EQ(GetDefault<UClothingToughnessCalculation>()->CalculateClothingDamageReduction(Target), 0.0f);
}

TEST_F(CombatQueryTest, TheDifficultyPickerNamesTheResolvedConfigurationsDifficultiesAndTheCustomOne)
{
    EXPECT_TRUE(GetDifficultyPresetOptions({}).empty());
    FDifficultyPresetPicker Custom;
    Custom.bShowCustom = true;
    ASSERT_EQ(GetDifficultyPresetOptions(Custom).size(), 1u);
    // With no named difficulties the custom choice takes the value 0.
    EXPECT_EQ(GetDifficultyPresetOptions(Custom)[0].Value, 0);

    UDifficultyConfig* Config = NewObject<UDifficultyConfig>(GetTransientPackage());
    Config->DifficultyNames = {{EOstraGameDifficulty::Story, FText::FromString("Story")}, {EOstraGameDifficulty::Normal, FText::FromString("Normal")}};
    ChangeDefaults<UVantrelCombatSettings>()->DifficultyConfig = TSoftObjectPtr<UDifficultyConfig>(Config);
    // As the settings screen lists them, from a line that holds the picker.
    FOstraSettingEntry Line;
    Line.ControlType = FInstancedStruct::Make(Custom);
    std::vector<std::pair<int32, FString>> Seen;
    for (const FPickerSetting& Choice : UOstraSettingsUIBlueprintFunctionLibrary::GetPickerSettingInfo(World(), Line))
    {
        Seen.emplace_back(Choice.SettingIndex, Choice.DisplayLabel.ToString());
    }
    // Stops the test on a wrong count, because the lines below index the vector directly.
    ASSERT_EQ(Seen.size(), 3u);
    EXPECT_EQ(Seen[0], std::make_pair(0, FString("Story")));
    EXPECT_EQ(Seen[1], std::make_pair(2, FString("Normal")));
    // The custom choice gets the value after Normal's 2, not the number of names, which would be 2
    // and collide with Normal.
    EXPECT_EQ(Seen[2].first, 3);
    // The configuration lives in the transient package and not in the test world, so the test ends
    // its life itself.
    Config->MarkAsGarbage();
}
} // namespace
