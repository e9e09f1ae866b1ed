/*
 * Checks how settings objects take their values from the Game configuration text and, for the
 * significance settings, from console variables as well. Each test replaces the text, reloads the
 * default objects it is about to read and then reads those same shared objects. The text must be
 * set before the reload, since the reload is what carries it into the object. Because the objects
 * outlive a single test, each test sets its own text and does not count on what an earlier one
 * left.
 */
#include "Settings/QuillstoneSettings.h"
#include "Settings/QuillstoneSignificanceSettings.h"
#include "Settings/VantrelSystemSettings.h"
#include "VantrelDebugSettings.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"

#include <gtest/gtest.h>

TEST(ProjectSettings, HaveTheirDefaultsWhenNothingIsConfigured)
{
    // An empty text leaves no configured value, so the reloads below must bring back the
    // constructors' defaults even if another test configured these objects before.
    FConfigCache::Get().SetFileText("Game", "");
    // The casts to UObject give the list one element type, so that five unrelated settings classes
    // can be reloaded in one loop.
    for (UObject* Default : {static_cast<UObject*>(GetMutableDefault<UQuillstoneSettings>()), static_cast<UObject*>(GetMutableDefault<UVantrelSystemSettings>()),
                             static_cast<UObject*>(GetMutableDefault<UVantrelBalanceSettings>()), static_cast<UObject*>(GetMutableDefault<UVantrelDebugSettings>()),
                             static_cast<UObject*>(GetMutableDefault<UQuillstoneSignificanceSettings>())})
    {
        Default->ReloadConfig();
    }
    const auto* Settings = GetDefault<UQuillstoneSettings>();
    EXPECT_FLOAT_EQ(Settings->GlobalTimeInterpolationSpeed, 50.0f);
    EXPECT_FLOAT_EQ(Settings->AppearanceRandomizerTestDistance, 5000.0f);
    EXPECT_FLOAT_EQ(Settings->GameplayDialoguePlayRange, 5000.0f);
    EXPECT_FLOAT_EQ(Settings->PauseDialogueRange, 1000.0f);
    EXPECT_TRUE(Settings->DefaultMainQuestSketch.IsNull());
    EXPECT_TRUE(Settings->ControlRigLayerByLeaderMeshName.empty());
    const auto* System = GetDefault<UVantrelSystemSettings>();
    EXPECT_EQ(System->TimeSegmentsPer12H, 8);
    EXPECT_EQ(System->DaytimeStartHour, 8);
    EXPECT_FLOAT_EQ(System->GlobalTimeInterpolationSpeed, 50.0f);
    EXPECT_TRUE(System->bShouldGameStartAtDaytimeStart);
    // The names are keyed by the segment at which they start; at() throws if the default entry for
    // segment 0 is missing.
    EXPECT_EQ(System->DayTimeNamesByStartSegment.at(0).ToString(), "Day");
    EXPECT_EQ(System->NightTimeNamesByStartSegment.at(0).ToString(), "Night");
    EXPECT_EQ(GetDefault<UVantrelBalanceSettings>()->LevelCap, 50);
    EXPECT_EQ(GetDefault<UVantrelBalanceSettings>()->NewGamePlusLevelCap, 100);
    EXPECT_TRUE(GetDefault<UVantrelDebugSettings>()->NetImGuiServerPath.FilePath.empty());
    const auto* Significance = GetDefault<UQuillstoneSignificanceSettings>();
    EXPECT_TRUE(Significance->SignificanceEnabled && Significance->CastShadowEnabled && Significance->NPCAudioDistanceEnabled);
    EXPECT_FLOAT_EQ(Significance->NPCAudioDistance, 800.0f);
}

TEST(ProjectSettings, ReadTheirSectionOfTheGameConfiguration)
{
    // Two sections are filled in one text, each named after the class that reads it. Lines with a
    // leading plus add an entry to a map property, written as a pair of key and value in brackets;
    // the value may itself be a bracketed struct.
    FConfigCache::Get().SetFileText(
        "Game", "[/Script/Quillstone.QuillstoneSettings]\nPauseDialogueRange=-5\nDialogueInterruptReactionInputName=Interrupted\n"
                "DefaultMainQuestSketch=/Game/Quests/QS_Main.QS_Main_C\n+ControlRigLayerByLeaderMeshName=(SK_Body,\"/Game/Anim/ABP_Rig.ABP_Rig_C\")\n"
                "+CinematicModeMPCValueOverrides=(\"/Game/MPC/MPC_World\",(ParameterName=Fog,ParameterValue=0.5))\n"
                "[/Script/VantrelSystem.VantrelSystemSettings]\nTimeSegmentsPer12H=6\n+QuestTimeProgressionTypes=(Small,(TimeSegments=2,TimeProgressionType=Small))\n"
                "+DayTimeNamesByStartSegment=(4,NSLOCTEXT(\"Time\",\"Noon\",\"Noon\"))\n");
    GetMutableDefault<UQuillstoneSettings>()->ReloadConfig();
    GetMutableDefault<UVantrelSystemSettings>()->ReloadConfig();
    const auto* Settings = GetDefault<UQuillstoneSettings>();
    // The text holds -5. The getter limits it to 0, so callers should use it rather than the raw
    // field.
    EXPECT_EQ(Settings->GetPauseDialogueRange(), 0.0f); // below 0 counts as 0
    EXPECT_EQ(Settings->DialogueInterruptReactionInputName, FName("Interrupted"));
    EXPECT_EQ(Settings->DefaultMainQuestSketch.ToString(), "/Game/Quests/QS_Main.QS_Main_C");
    // Asserted, not just expected, because the next check dereferences begin(), which is not
    // allowed on an empty map.
    ASSERT_EQ(Settings->ControlRigLayerByLeaderMeshName.size(), 1u);
    EXPECT_EQ(Settings->ControlRigLayerByLeaderMeshName.begin()->first, FName("SK_Body"));
    ASSERT_EQ(Settings->CinematicModeMPCValueOverrides.size(), 1u);
    EXPECT_FLOAT_EQ(Settings->CinematicModeMPCValueOverrides.begin()->second.ParameterValue, 0.5f);
    const auto* System = GetDefault<UVantrelSystemSettings>();
    // A plain assignment replaces the default of 8.
    EXPECT_EQ(System->TimeSegmentsPer12H, 6);
    EXPECT_EQ(System->QuestTimeProgressionTypes.at(EQuestTimeProgressionType::Small).TimeSegments, 2);
    // An appended entry joins the constructor's default entry.
    EXPECT_EQ(System->DayTimeNamesByStartSegment.size(), 1u);
    // Noon at segment 4 is the single entry left: with a size of 1, the default Day at segment 0
    // is no longer in the map.
    EXPECT_EQ(System->DayTimeNamesByStartSegment.at(4).ToString(), "Noon");
}

TEST(SignificanceSettings, ConsoleVariablesOverrideTheConfiguredValuesOnlyWhenChanged)
{
    // Both values differ from the defaults of 800 and true, so a console variable that still holds
    // its default would show if it wrongly won over the text.
    FConfigCache::Get().SetFileText("Game", "[/Script/Quillstone.QuillstoneSignificanceSettings]\nNPCAudioDistance=650\nCastShadowEnabled=False\n");
    GetMutableDefault<UQuillstoneSignificanceSettings>()->ReloadConfig();
    const auto* Settings = GetDefault<UQuillstoneSignificanceSettings>();
    EXPECT_FLOAT_EQ(Settings->NPCAudioDistance, 650.0f); // the variable holds 800, the configuration stands
    EXPECT_FALSE(Settings->CastShadowEnabled);
    // Setting the variable changes the value read through the same pointer without another reload:
    // 650 becomes 1200.
    FConsoleManager::Get().ProcessLine("Quillstone.SignificanceNPCAudioMaxDistance 1200");
    EXPECT_FLOAT_EQ(Settings->NPCAudioDistance, 1200.0f);
    // The override also works against the text, which says False.
    FConsoleManager::Get().ProcessLine("Quillstone.SignificanceCastShadowsEnabled 1");
    EXPECT_TRUE(Settings->CastShadowEnabled);
    // The text does not mention this switch, so here the variable overrides the default of true.
    FConsoleManager::Get().ProcessLine("Quillstone.SignificanceNPCAudioDistanceEnabled 0");
    EXPECT_FALSE(Settings->NPCAudioDistanceEnabled);
}
