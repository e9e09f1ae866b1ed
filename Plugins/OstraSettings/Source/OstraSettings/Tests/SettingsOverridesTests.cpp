// Setting overrides, console-variable overrides, the cinematic rules, and the difficulty presets.
#include "SettingsTestFixture.h"
#include "OstraSettingsDeveloperSettings.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"

#include <gtest/gtest.h>

namespace
{
using S = EOstraSetting;
using M = EOstraSettingChangeMode;
using D = EOstraGameDifficulty;
using Q = EOstraQuality;

// Both variables register under their names during static initialisation and live as long as the
// process, so their values outlast a single test. The values used below stay inside the declared
// ranges.
TAutoConsoleVariable<float> CVarTestOverridden("qs.test.settings.Overridden", 1.5f, FConsoleVariableRange{0.0, 10.0}, "A console variable that the settings tests override.");
TAutoConsoleVariable<float> CVarTestGoverned("qs.test.settings.Governed", 0.0f, FConsoleVariableRange{0.0, 100.0}, "A console variable that the test's scalability sections hold.");

class SettingsOverrides : public FSettingsTest
{
protected:
    // The rules sit on the class default object, which the tests share, so they must be emptied or
    // the next test would run them. The variables are reset last, after the base tear-down, so
    // that nothing done to them there outlasts the test.
    void TearDown() override
    {
        GetMutableDefault<UOstraSettingsDeveloperSettings>()->CinematicModeOptimizations.clear();
        FSettingsTest::TearDown();
        CVarTestOverridden->ResetToDefault();
        CVarTestGoverned->ResetToDefault();
    }
    float Value(EOstraSetting Setting) const
    {
        float Result = -1000.0f;
        Settings()->GetSetting(Setting, Result);
        return Result;
    }
    // Builds a rule with one fixed value for each state, tied to the effects quality. The override
    // mode is left at the descriptor's default, while the scalability test below sets another one.
    static FOstraCinematicModeCvarDescriptor FlatRule(const char* Name, Q MinToBumpUp)
    {
        FOstraCinematicModeCvarDescriptor Rule;
        Rule.CVarName = Name;
        Rule.SettingResponsible = S::Video_Quality_Effects;
        Rule.ValueDuringCinematic = 4.0f;
        Rule.ValueOutsideCinematic = 0.25f;
        Rule.MinQualityToBumpUp = MinToBumpUp;
        return Rule;
    }
};
} // namespace

TEST_F(SettingsOverrides, AChangeConfirmedUnderAnOverrideIsThePlayersValueOnceItEndsAndTheOneSaved)
{
    UTestGameUserSettings& Store = *Settings();
    Store.SetSetting(S::Video_Quality_Shadow, 2.0f, M::Regular);
    Store.ConfirmSettings(false);
    // The first activation puts the player's 2 aside and shows 0. The second replaces only what is
    // shown, now 1. Had it kept the current value again, the 0 would have become the player's
    // value.
    Store.ActivateSettingOverride(S::Video_Quality_Shadow, 0.0f);
    Store.ActivateSettingOverride(S::Video_Quality_Shadow, 1.0f);
    EXPECT_EQ(Store.Overridden(), (std::map<S, float>{{S::Video_Quality_Shadow, 2.0f}})) << "a second activation keeps the first kept value";
    EXPECT_EQ(Value(S::Video_Quality_Shadow), 1.0f);
    // Under an override a change goes to the value kept aside, not to the one shown. Confirming
    // with a save then writes 3, and the override's 1 does not reach the file.
    Store.SetSetting(S::Video_Quality_Shadow, 3.0f, M::Regular);
    EXPECT_EQ(Value(S::Video_Quality_Shadow), 1.0f) << "the override is what is shown";
    EXPECT_TRUE(Store.ConfirmSetting(S::Video_Quality_Shadow, true));
    Restart();
    EXPECT_EQ(Value(S::Video_Quality_Shadow), 3.0f) << "the save held the player's value";

    // Fetched anew because Store was taken before the restart. This half is the counterpart
    // without a confirmation: 1 is set under the override, and ending it gives back the confirmed
    // 3.
    UTestGameUserSettings& Again = *Settings();
    Again.ActivateSettingOverride(S::Video_Quality_Shadow, 0.0f);
    Again.SetSetting(S::Video_Quality_Shadow, 1.0f, M::Regular);
    EXPECT_TRUE(Again.DeactivateSettingOverride(S::Video_Quality_Shadow)) << "the unconfirmed change goes with the override";
    EXPECT_EQ(Value(S::Video_Quality_Shadow), 3.0f);
    EXPECT_TRUE(Again.UnconfirmedOverridden().empty());
    // Ending an override that is no longer active, or one on an invalid setting, is refused with
    // false and is no error, so callers may do it twice.
    EXPECT_FALSE(Again.DeactivateSettingOverride(S::Video_Quality_Shadow));
    EXPECT_FALSE(Again.DeactivateSettingOverride(S::Invalid));
}

TEST_F(SettingsOverrides, AConsoleVariableGetsBackTheValueAndPriorityFromBeforeItsFirstOverride)
{
    IConsoleVariable* Variable = CVarTestOverridden.AsVariable();
    // Gives the variable a value and a priority that differ from its defaults, so that the checks
    // after the override can tell a true restore to 2 from a reset to 1.5.
    ASSERT_TRUE(Variable->Set("2", EConsoleSetBy::GameSetting));
    // The upper-case name and the lower-case one below must reach the same entry. If case
    // mattered, the second activation would keep 3 as the earlier value and the end would restore
    // 3 instead of 2.
    Settings()->ActivateCVarOverride("QS.TEST.SETTINGS.OVERRIDDEN", 3.0f);
    Settings()->ActivateCVarOverride("qs.test.settings.Overridden", 4.0f);
    EXPECT_EQ(Variable->GetFloat(), 4.0f);
    EXPECT_EQ(Variable->GetSetBy(), EConsoleSetBy::GameOverride);
    EXPECT_TRUE(Settings()->IsCVarOverrideActive("qs.test.settings.overridden"));
    Settings()->DeactivateCVarOverride("qs.test.settings.Overridden");
    EXPECT_EQ(Variable->GetFloat(), 2.0f);
    EXPECT_EQ(Variable->GetSetBy(), EConsoleSetBy::GameSetting);
    EXPECT_FALSE(Settings()->IsCVarOverrideActive("qs.test.settings.Overridden"));
    // An unknown name is ignored and leaves no entry behind, so there is nothing to restore for it
    // later.
    Settings()->ActivateCVarOverride("qs.test.settings.NoSuchVariable", 1.0f);
    EXPECT_FALSE(Settings()->IsCVarOverrideActive("qs.test.settings.NoSuchVariable"));
}

TEST_F(SettingsOverrides, ACinematicRuleTakesItsValueByTheQualityOfItsSettingAndSkipsMissingVariables)
{
    auto& Rules = GetMutableDefault<UOstraSettingsDeveloperSettings>()->CinematicModeOptimizations;
    // The rule raises the variable only if the setting reaches the minimum. With Medium, quality 0
    // stays at 0.25 and quality 1 gets 4; with Low, 0 is already enough; with Never, even 3 is
    // not.
    const struct
    {
        Q MinToBumpUp;
        float EffectsQuality;
        float During;
    } Cases[] = {{Q::Medium, 0.0f, 0.25f}, {Q::Medium, 1.0f, 4.0f}, {Q::Low, 0.0f, 4.0f}, {Q::Never, 3.0f, 0.25f}};
    for (const auto& Case : Cases)
    {
        // The missing variable comes first on purpose of the check: if its rule ended the loop
        // instead of being skipped, the second rule would not run and the expected value would not
        // appear.
        Rules = {FlatRule("qs.test.settings.Missing", Q::Low), FlatRule("qs.test.settings.Overridden", Case.MinToBumpUp)};
        Settings()->SetSetting(S::Video_Quality_Effects, Case.EffectsQuality, M::Regular);
        Settings()->CinematicModeStarted();
        EXPECT_EQ(CVarTestOverridden.GetValueOnGameThread(), Case.During) << int32(Case.MinToBumpUp) << " at " << Case.EffectsQuality;
        Settings()->CinematicModeFinished();
        // The end applies the rule's outside value and does not restore the 1.5 from before. Each
        // case thus leaves 0.25 behind, so a 4 in the next case can only come from its own start.
        EXPECT_EQ(CVarTestOverridden.GetValueOnGameThread(), 0.25f) << "up to Epic drops back";
    }
}

TEST_F(SettingsOverrides, AScalabilityGovernedVariableGoesBackToWhatItsLevelGivesIt)
{
    // The same variable stands in two sections of one group, with 10 at level 0 and 30 at level 2.
    // The different numbers show which section a restored value was taken from.
    FConfigCache::Get().SetFileText("Scalability", "[ShadowQuality@0]\nqs.test.settings.Governed=10\n[ShadowQuality@2]\nqs.test.settings.Governed=30\n");
    auto& Rules = GetMutableDefault<UOstraSettingsDeveloperSettings>()->CinematicModeOptimizations;
    FOstraCinematicModeCvarDescriptor Rule;
    Rule.CVarName = "qs.test.settings.Governed";
    Rule.OverrideMode = EOstraCinematicSettingOverrideMode::PerQualityOffset;
    Rule.QualityOffsets = {0, 1, 2, 5, 9, 0};
    Rules = {Rule};
    Settings()->SetSetting(S::Video_Quality_Shadow, 2.0f, M::Regular);
    // The section lookup tells which group holds the variable and names its first section, even
    // though the shadow quality is 2. The current level has to be asked for separately.
    EXPECT_EQ(Settings()->GetCVarScalabilitySection("qs.test.settings.Governed"), "ShadowQuality@0");
    // The setting's value 2 is reported as level 3, and that level indexes the offsets: entry 3 is
    // 5, so the 7 set below becomes 12 during the cinematic.
    EXPECT_EQ(Settings()->GetCVarQualityLevel("qs.test.settings.Governed"), 3);
    // The 7 is deliberately not a value from either section. After the cinematic the variable
    // holds 30 and not 7, so a governed variable loses a value that was set by hand.
    CVarTestGoverned->Set("7", EConsoleSetBy::GameSetting);
    Settings()->CinematicModeStarted();
    EXPECT_EQ(CVarTestGoverned.GetValueOnGameThread(), 12.0f) << "its value plus the offset of High";
    Settings()->CinematicModeFinished();
    EXPECT_EQ(CVarTestGoverned.GetValueOnGameThread(), 30.0f) << "the High section's value";
    FConfigCache::Get().SetFileText("Scalability", "");
}

TEST_F(SettingsOverrides, TheDifficultyPresetsAreRecognisedWithAndWithoutTheUnconfirmedPreview)
{
    UTestGameUserSettings& Store = *Settings();
    D Difficulty = D::Story;
    EXPECT_FALSE(Store.GetCurrentDifficultyPreset(Difficulty, false)) << "the defaults are no preset";
    // A failed lookup overwrites the output with MAX, so the Story passed in does not survive.
    // Callers must check the return value before they use the result.
    EXPECT_EQ(Difficulty, D::MAX);
    EXPECT_TRUE(Store.PreviewDifficultyPreset(D::Normal));
    EXPECT_TRUE(Store.GetCurrentDifficultyPreset(Difficulty, true));
    EXPECT_EQ(Difficulty, D::Normal);
    EXPECT_FALSE(Store.GetCurrentDifficultyPreset(Difficulty, false)) << "unconfirmed";
    Store.ConfirmSettings(false);
    EXPECT_TRUE(Store.GetCurrentDifficultyPreset(Difficulty, false));
    EXPECT_EQ(Difficulty, D::Normal);
    // One setting off the preset is enough to lose the match. With the preview the pending value
    // counts and nothing matches; without it the confirmed values still make up Normal.
    Store.SetSetting(S::Game_Difficulty_CombatAutoBlock, 1.0f, M::Regular);
    EXPECT_FALSE(Store.GetCurrentDifficultyPreset(Difficulty, true)) << "a custom combination";
    EXPECT_TRUE(Store.GetCurrentDifficultyPreset(Difficulty, false));
    EXPECT_EQ(Difficulty, D::Normal);

    // Story and Forgiving differ only in the two combat difficulties; an override counts with its kept value.
    Store.PreviewDifficultyPreset(D::Story);
    // The override's 4 fits no part of the check, which looks at the value kept aside, so Story is
    // still recognised.
    Store.ActivateSettingOverride(S::Game_Difficulty_Combat, 4.0f);
    EXPECT_TRUE(Store.GetCurrentDifficultyPreset(Difficulty, true));
    EXPECT_EQ(Difficulty, D::Story);
    Store.SetSetting(S::Game_Difficulty_Combat, 1.0f, M::Regular);
    // Both combat values at 1 would make Forgiving. The first is overridden, so its kept Story
    // value is compared, while the second counts with its pending 1. The mixture matches no
    // preset.
    Store.SetSetting(S::Game_Difficulty_CombatAction, 1.0f, M::Regular);
    EXPECT_FALSE(Store.GetCurrentDifficultyPreset(Difficulty, true)) << "a pending change of the kept value does not count: else Forgiving";
    EXPECT_EQ(Store.GetVideoPresetMap(Q::Cinematic), nullptr);
    EXPECT_EQ(Store.GetVideoPresetMap(Q::Never), nullptr);
    // An assertion and not an expectation, because the next check dereferences the pointer and the
    // lookup does return null for some qualities, as the two checks before it show.
    ASSERT_NE(Store.GetVideoPresetMap(Q::High), nullptr);
    EXPECT_EQ(Store.GetVideoPresetMap(Q::High)->size(), 14u);
}

TEST_F(SettingsOverrides, TheSettingsConsoleCommandsRunOnTheEngineSettingsAndRefuseWhatIsNoValue)
{
    EXPECT_TRUE(FConsoleManager::Get().ProcessLine("SetSetting Audio_Volume_Master 50 Regular"));
    EXPECT_TRUE(Settings()->IsSettingUnconfirmed(S::Audio_Volume_Master));
    FLogCapture Capture;
    // Each line has a single fault: a misspelt setting, text for a number, an unknown mode, text
    // for a bool and a missing argument. Each message can therefore be traced to its own check.
    for (const char* Line : {"SetSetting Audio_Volume_Mastr 20 Regular", "SetSetting Audio_Volume_Master abc Regular", "SetSetting Audio_Volume_Master 20 Sometimes",
                             "ConfirmSettings yes", "ConfirmSettings"})
    {
        FConsoleManager::Get().ProcessLine(Line);
    }
    EXPECT_TRUE(Capture.Contains("SetSetting: argument 1 \"Audio_Volume_Mastr\" is not a value of EOstraSetting"));
    EXPECT_TRUE(Capture.Contains("SetSetting: argument 2 \"abc\" is not a finite float"));
    EXPECT_TRUE(Capture.Contains("SetSetting: argument 3 \"Sometimes\" is not a value of EOstraSettingChangeMode"));
    EXPECT_TRUE(Capture.Contains("ConfirmSettings: argument 1 \"yes\" is not a bool"));
    EXPECT_TRUE(Capture.Contains("ConfirmSettings: takes 1 argument, 0 given"));
    // The value is still 50 and still unconfirmed, so the refused lines neither set 20 nor
    // confirmed anything. Arguments are checked before the command acts.
    EXPECT_EQ(Value(S::Audio_Volume_Master), 50.0f);
    EXPECT_TRUE(Settings()->IsSettingUnconfirmed(S::Audio_Volume_Master));
    EXPECT_TRUE(FConsoleManager::Get().ProcessLine("ConfirmSettings 1"));
    EXPECT_FALSE(Settings()->IsSettingUnconfirmed(S::Audio_Volume_Master));
    // The setting's name is found whatever its case, and the log repeats it as typed. The logged
    // line holds the call's return value first and then the value it read.
    EXPECT_TRUE(FConsoleManager::Get().ProcessLine("GetSetting audio_volume_master"));
    EXPECT_TRUE(Capture.Contains("GetSetting audio_volume_master: true, 50.0"));
}
