/*
 * Checks the configurable side of the stats: default values, the stats config asset, the report
 * switches and the console variables. The tests work on class default objects, the console manager
 * and the config cache, all of which live as long as the process. Each test that changes one of
 * them therefore puts it back before it ends, and later tests count on that. Reports can be
 * switched on by an editor setting or by a console variable, which is why both appear together.
 */
#include "Content/AssetRegistry.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/Paths.h"
#include "DifficultyConfig.h"
#include "NewGamePlusConfig.h"
#include "StatsConfig.h"
#include "StatsForLevel.h"
#include "VantrelStatsConsoleVariables.h"
#include "VantrelStatsSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(StatsSettings, WithoutConfigurationTheSettingsHoldTheirDefaults)
{
    // The bundled configuration names effects and repeats these defaults.
    const UVantrelStatsSettings* Settings = GetDefault<UVantrelStatsSettings>();
    EXPECT_FLOAT_EQ(Settings->FoodEffectivenessInCombatMultiplier, 0.1f);
    EXPECT_TRUE(Settings->bEnablePhysicalDamageReductionLimit);
    EXPECT_FLOAT_EQ(Settings->PhysicalDamageReductionLimit, 80.0f);
    EXPECT_FLOAT_EQ(Settings->SprintBaseCostPerSecond, 10.0f);
    EXPECT_FLOAT_EQ(Settings->CombatSprintBaseCostPerSecond, 50.0f);
    EXPECT_FLOAT_EQ(Settings->AstralBoostBaseCostPerSecond, 20.0f);
    EXPECT_FLOAT_EQ(Settings->LowHealthThreshold, 0.0f);
    // Get does not load anything, so null here means that no effect is in memory behind the
    // reference.
    EXPECT_EQ(Settings->PassiveHealthRegenEffect.Get(), nullptr);
    EXPECT_EQ(Settings->BloodOverrideEffect.Get(), nullptr);
    EXPECT_FLOAT_EQ(Settings->ProficienciesSetup.ArmorWeight_Medium.Penalty, 0.15f);
    EXPECT_EQ(Settings->ProficienciesSetup.ArmorWeight_Heavy.PenaltyOverrideAttribute.GetName(), "ArmorHeavyWeightPenaltyOverride");
    EXPECT_EQ(Settings->ProficienciesSetup.WeaponRarity_Epic.Tag.ToString(), "CharDev.Proficiency.WeaponEpic");

    const UNewGamePlusConfig* NewGamePlus = GetDefault<UNewGamePlusConfig>();
    EXPECT_EQ(NewGamePlus->RegionsLevelOffset, 3);
    EXPECT_FLOAT_EQ(NewGamePlus->VendorCurrencyMultiplier, 2.0f);
    EXPECT_FLOAT_EQ(GetDefault<UStatsConfig>()->UnarmedCritDamageMultiplier, 1.5f);
    // These structs are built directly instead of being read from a default object, so the checks
    // cover the initial values of their members.
    const FVantrelActionDifficulty Action;
    EXPECT_EQ(Action.ParryWindowMultipliers.size(), 3u);
    EXPECT_FLOAT_EQ(Action.ElectricFieldDamageMultiplier, 0.1f);
    // A row created in code starts with these values, so changing one alters each row that leaves
    // the field out.
    const FPlayerStatsForLevel Row;
    EXPECT_FLOAT_EQ(Row.BloodHealthDealtDamageToHpMultiplier, 0.35f);
    EXPECT_FLOAT_EQ(Row.BloodSegments, 2.0f);
    EXPECT_FLOAT_EQ(Row.ToughnessDamageReductionCoefficient, 0.002f);
}

TEST(StatsSettings, TheStatsConfigLoadsOnceStaysRootedAndIsSeenWithoutLoadingOnlyAfterwards)
{
    // The asset path used below is resolved against the test content, so the root must be set
    // before the first load.
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelStats/Tests/Content");
    UVantrelStatsSettings* Settings = UVantrelStatsSettings::GetVantrelStatsSettings();
    // The settings object is shared, so its own reference is kept and restored at the end.
    const TSoftObjectPtr<UStatsConfig> Saved = Settings->StatsConfig;
    Settings->StatsConfig = TSoftObjectPtr<UStatsConfig>(FSoftObjectPath("/Game/Data/DA_TestStatsConfig"));
    // This must run before GetStatsConfig. FindStatsConfig reports only what is already loaded,
    // and null shows that looking did not trigger a load.
    EXPECT_EQ(Settings->FindStatsConfig(), nullptr);
    UStatsConfig* Config = Settings->GetStatsConfig();
    // The following lines dereference the config, so the test stops here if the asset was not
    // loaded.
    ASSERT_NE(Config, nullptr);
    EXPECT_FLOAT_EQ(Config->SwordCritDamageMultiplier, 2.0f);
    // Being in the root set keeps the config alive through garbage collection although no other
    // object here refers to it.
    EXPECT_TRUE(Config->HasAnyFlags(EObjectFlags::RootSet));
    CollectGarbage();
    // The same address after a collection means the object survived and was not loaded a second
    // time. FindStatsConfig now returns it too.
    EXPECT_EQ(Settings->GetStatsConfig(), Config);
    EXPECT_EQ(Settings->FindStatsConfig(), Config);
    Settings->StatsConfig = Saved;
    FAssetRegistry::Get().ClearContentRoot();
}

TEST(StatsSettings, AReportPrintsWhenItsEditorSwitchOrItsVariableIsOn)
{
    UVantrelStatsEditorSettings* Editor = GetMutableDefault<UVantrelStatsEditorSettings>();
    // All four combinations are tried, since either source alone must be enough and neither may
    // switch the other off. The two values in the failure message tell which combination broke.
    for (bool bSwitch : {false, true})
    {
        for (bool bVariable : {false, true})
        {
            Editor->bPrintActiveEffectsProlongStats = bSwitch;
            CVarPrintActiveEffectsProlongStats->Set(bVariable ? "1" : "0");
            EXPECT_EQ(UVantrelStatsEditorSettings::ShouldPrintActiveEffectsProlongStats(), bSwitch || bVariable) << bSwitch << bVariable;
        }
    }
    // The loops end with both sources on, so both are cleared or the report would stay on for
    // later tests.
    Editor->bPrintActiveEffectsProlongStats = false;
    CVarPrintActiveEffectsProlongStats->Set("0");

    // Proficiency penalties follow the variable alone.
    Editor->DisableProficiencyPenaltiesLocally = true;
    // The editor flag is already true at this point, yet the answer is false: unlike the report
    // above, this check ignores it.
    EXPECT_FALSE(UVantrelStatsSettings::ShouldDisableProficiencyPenalties());
    CVarDisableProficiencyPenalties->Set("1");
    EXPECT_TRUE(UVantrelStatsSettings::ShouldDisableProficiencyPenalties());
    CVarDisableProficiencyPenalties->Set("0");
    Editor->DisableProficiencyPenaltiesLocally = false;
}

TEST(StatsSettings, TheStatsVariablesExistFromStartUpWithTheirDefaultsAndHelp)
{
    // Names, defaults and help texts are visible to users of the console, so the table pins them
    // as they stand; renaming a variable breaks its row.
    struct FCase
    {
        const char* Name;
        const char* Default;
        const char* Help;
    } Cases[] = {
        {"DisableProficiencyPenalties", "0", "Disable decreased item stats due to the lack of proficiency."},
        {"EachAttackShouldBeInstantKill", "0", "Each Attack will be counter as Instant Kill."},
        {"PrintActionSlotRegenerationStats", "0", "Printing action slot regeneration stats."},
        {"PrintActiveAbilitiesCooldownStats", "0", "Printing Active Abilities cooldown stats."},
        {"PrintActiveEffectsProlongStats", "0", "Printing info when existing effect is prolonged."},
        {"PrintBloodRegenerationStats", "0", "Printing blood regeneration stats."},
        {"PrintBloodRestorationStats", "0", "Printing blood restoration stats."},
        {"PrintCombatDamageStats", "0", "Printing combat damage stats."},
        {"PrintStaminaCostStats", "0", "Printing stamina cost stats."},
        {"PrintStaminaRegenerationStats", "0", "Printing stamina regeneration stats."},
        {"ShowEnemyLevel", "0", "Should display exact enemy level next to the difference icon."},
        {"ov.Debug.RampUpMultiplier", "1", "Value for debug tweaking RampUp calculation"},
    };
    for (const FCase& Case : Cases)
    {
        IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Case.Name);
        // A missing variable ends the test here, because the next lines use the pointer.
        ASSERT_NE(Variable, nullptr) << Case.Name;
        EXPECT_EQ(Variable->GetHelp(), Case.Help);
        // Defaults are compared as numbers, so "1" and "1.000000" count as equal. Reading the
        // default instead of the current value keeps the check independent of what other tests
        // have set.
        EXPECT_FLOAT_EQ(std::stof(Variable->GetDefaultString()), std::stof(Case.Default)) << Case.Name;
    }
}

TEST(StatsSettings, TheEditorSwitchesAreReadFromTheUsersOwnConfiguration)
{
    // The text replaces the user's file in the cache. The section is the class path and the key
    // must match the property name, otherwise the reload would leave the switch off.
    FConfigCache::Get().SetFileText("EditorPerProjectUserSettings", "[/Script/VantrelStats.VantrelStatsEditorSettings]\nPrintCombatDamageStats=True\n");
    UVantrelStatsEditorSettings* Editor = GetMutableDefault<UVantrelStatsEditorSettings>();
    // The default object already exists, so the new text has no effect on it until it is read
    // again.
    Editor->ReloadConfig();
    EXPECT_TRUE(Editor->PrintCombatDamageStats);
    EXPECT_TRUE(UVantrelStatsEditorSettings::ShouldPrintCombatDamageStats());
    // A switch missing from the text stays off, so turning on one report does not turn on another.
    EXPECT_FALSE(UVantrelStatsEditorSettings::ShouldPrintStaminaCostStats());
    FConfigCache::Get().Reset();
    // Resetting the cache does not touch the value already read into the object, so the switch is
    // cleared by hand.
    Editor->PrintCombatDamageStats = false;
}
